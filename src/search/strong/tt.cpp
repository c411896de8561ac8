#include "search/strong/tt.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr int MoveBits = 0, ScoreBits = 16, EvalBits = 32, DepthBits = 48, BoundBits = 56, AgeBits = 58;
constexpr int AgeCycle = 64;

inline std::uint64_t packData(std::uint16_t move, int score, int eval, int depth, int bound, int age) {
  return static_cast<std::uint64_t>(move) << MoveBits |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(score)) << ScoreBits |
         static_cast<std::uint64_t>(static_cast<std::uint16_t>(eval)) << EvalBits |
         static_cast<std::uint64_t>(static_cast<std::uint8_t>(depth)) << DepthBits |
         static_cast<std::uint64_t>(bound) << BoundBits | static_cast<std::uint64_t>(age) << AgeBits;
}

inline int dataDepth(std::uint64_t data) { return static_cast<std::int8_t>(data >> DepthBits); }
inline int dataAge(std::uint64_t data) { return static_cast<int>(data >> AgeBits); }
inline int dataBound(std::uint64_t data) { return static_cast<int>(data >> BoundBits) & 3; }

// Every thread reads and writes the words through these.
inline std::uint64_t loadWord(const std::uint64_t& word) {
  return std::atomic_ref<std::uint64_t>(const_cast<std::uint64_t&>(word)).load(std::memory_order_relaxed);
}
inline void storeWord(std::uint64_t& word, std::uint64_t value) {
  std::atomic_ref<std::uint64_t>(word).store(value, std::memory_order_relaxed);
}

inline TableEntry* bucketOf(const TranspositionTable& table, Key key) {
  return &table.entries[(key & (table.bucketCount - 1)) * BucketEntries];
}

// Zeroed entries, or null when the machine cannot give that much memory. A
// table of a large page or more is aligned to large pages and, on Linux,
// asks for them: the probes land all over the table, and with small pages
// nearly every one would also miss the address cache.
constexpr std::size_t LargePage = std::size_t{1} << 21;

TableEntry* allocateEntries(std::size_t count) {
  const std::size_t bytes = count * sizeof(TableEntry);
  const std::size_t alignment = bytes >= LargePage ? LargePage : 64;
  const std::size_t size = (bytes + alignment - 1) / alignment * alignment;
  void* memory = std::aligned_alloc(alignment, size);
  if (!memory) return nullptr;
#if defined(MADV_HUGEPAGE)
  if (alignment == LargePage) madvise(memory, size, MADV_HUGEPAGE);
#endif
  std::memset(memory, 0, bytes);
  return static_cast<TableEntry*>(memory);
}

}  // namespace

void FreeEntries::operator()(TableEntry* entries) const { std::free(entries); }

void resizeTable(TranspositionTable& table, int megabytes) {
  if (megabytes < 1) megabytes = 1;
  if (megabytes > MaxHashMegabytes) megabytes = MaxHashMegabytes;
  const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;
  std::size_t buckets = 1;
  while (buckets * 2 * BucketEntries * sizeof(TableEntry) <= bytes) buckets *= 2;
  if (table.entries && table.bucketCount == buckets) {
    clearTable(table);
    return;
  }
  // Memory the machine cannot give: half as much, until it can. The entries
  // come zeroed, so a new table needs no clearing.
  table.entries.reset();
  while (!table.entries && buckets > 1) {
    table.entries.reset(allocateEntries(buckets * BucketEntries));
    if (!table.entries) buckets /= 2;
  }
  if (!table.entries) table.entries.reset(allocateEntries(BucketEntries));
  table.bucketCount = buckets;
  table.age = 0;
}

// Only while no search runs.
void clearTable(TranspositionTable& table) {
  std::memset(table.entries.get(), 0, table.bucketCount * BucketEntries * sizeof(TableEntry));
  table.age = 0;
}

void advanceTableAge(TranspositionTable& table) { table.age = static_cast<std::uint8_t>((table.age + 1) % AgeCycle); }

TableHit probeTable(const TranspositionTable& table, Key key) {
  const TableEntry* bucket = bucketOf(table, key);
  for (int i = 0; i < BucketEntries; ++i) {
    const std::uint64_t data = loadWord(bucket[i].data);
    const std::uint64_t check = loadWord(bucket[i].check);
    if ((check ^ data) != key || data == 0) continue;
    return {true,
            static_cast<std::uint16_t>(data >> MoveBits),
            static_cast<std::int16_t>(data >> ScoreBits),
            static_cast<std::int16_t>(data >> EvalBits),
            dataDepth(data),
            dataBound(data)};
  }
  return {false, 0, 0, 0, 0, BoundNone};
}

void storeTable(TranspositionTable& table, Key key, std::uint16_t move, int score, int eval, int depth, int bound) {
  // Step 1. The entry of this key if there is one, else the least valuable:
  // the oldest generation first, then the shallowest.
  TableEntry* bucket = bucketOf(table, key);
  TableEntry* victim = &bucket[0];
  int victimWorth = 1 << 30;
  std::uint64_t old = 0;
  for (int i = 0; i < BucketEntries; ++i) {
    const std::uint64_t data = loadWord(bucket[i].data);
    const std::uint64_t check = loadWord(bucket[i].check);
    if ((check ^ data) == key && data != 0) {
      victim = &bucket[i];
      old = data;
      victimWorth = -1;
      break;
    }
    const int staleness = (table.age - dataAge(data) + AgeCycle) % AgeCycle;
    const int worth = data == 0 ? -(1 << 20) : dataDepth(data) - 8 * staleness;
    if (worth < victimWorth) {
      victim = &bucket[i];
      victimWorth = worth;
    }
  }

  // Step 2. Over the same key, a shallower bound result keeps the deeper
  // one, and a result without a move keeps the old move.
  if (old != 0) {
    if (move == 0) move = static_cast<std::uint16_t>(old >> MoveBits);
    if (bound != BoundExact && depth + 2 < dataDepth(old) && dataAge(old) == table.age) return;
  }
  const std::uint64_t data = packData(move, score, eval, depth, bound, table.age);
  storeWord(victim->data, data);
  storeWord(victim->check, key ^ data);
}

int tableFullness(const TranspositionTable& table) {
  int used = 0, seen = 0;
  for (std::size_t i = 0; i < table.bucketCount * BucketEntries && seen < 1000; ++i, ++seen) {
    const std::uint64_t data = loadWord(table.entries[i].data);
    if (data != 0 && dataAge(data) == table.age) ++used;
  }
  return seen ? used * 1000 / seen : 0;
}

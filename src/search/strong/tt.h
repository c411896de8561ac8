#pragma once
// The transposition table of the strong search: what earlier searches
// learned about a position, found by its key. Sized in megabytes when it is
// set up or resized, never during a search. Several search threads read and
// write it at once without locks: each entry is two words, read and written
// atomically, and the first holds the key xor the second, so a torn entry
// simply fails to match. The words are plain (reached through atomic_ref) so
// that clearing the table is one fill.
//
// Data word, 64 bits:
//   bits  0-15  move      from | to << 6 | promotion << 12, 0 for none
//   bits 16-31  score     signed, mate scores counted from the entry's node
//   bits 32-47  eval      signed static evaluation of the node
//   bits 48-55  depth     signed 8-bit remaining depth
//   bits 56-57  bound     BoundUpper, BoundLower or BoundExact
//   bits 58-63  age       the search generation that wrote it

#include <cstddef>
#include <cstdint>
#include <memory>

#include "board/move.h"
#include "board/zobrist.h"

constexpr int BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3;
constexpr int DefaultHashMegabytes = 16;
constexpr int MaxHashMegabytes = 65536;
constexpr int BucketEntries = 4;  // entries compared for one key: one 64-byte cache line

struct TableEntry {
  std::uint64_t check;  // key ^ data
  std::uint64_t data;
};

// The table's memory comes from std::aligned_alloc (aligned to large pages
// where the system has them), so it goes back through std::free.
struct FreeEntries {
  void operator()(TableEntry* entries) const;
};

struct TranspositionTable {
  std::unique_ptr<TableEntry[], FreeEntries> entries;
  std::size_t bucketCount;  // a power of two
  std::uint8_t age;         // the current search generation, 0 to 63
};

// What a probe found.
struct TableHit {
  bool found;
  std::uint16_t move;  // packed as in the data word
  int score;
  int eval;
  int depth;
  int bound;
};

// Setting up
void resizeTable(TranspositionTable& table, int megabytes);  // and clears it
void clearTable(TranspositionTable& table);
void advanceTableAge(TranspositionTable& table);  // at the start of each search

// Probing and storing
TableHit probeTable(const TranspositionTable& table, Key key);
void storeTable(TranspositionTable& table, Key key, std::uint16_t move, int score, int eval, int depth, int bound);

// Starts loading the bucket of a key into the cache, for a probe soon after.
inline void prefetchTable(const TranspositionTable& table, Key key) {
  __builtin_prefetch(&table.entries[(key & (table.bucketCount - 1)) * BucketEntries]);
}

// Permille of the first thousand buckets' entries written by this search.
int tableFullness(const TranspositionTable& table);

// The packed move of a move word, and whether a move word is that move.
constexpr std::uint16_t packMove(Move m) {
  return static_cast<std::uint16_t>(moveFrom(m) | moveTo(m) << 6 | movePromotion(m) << 12);
}
constexpr bool isPackedMove(Move m, std::uint16_t packed) { return packed != 0 && packMove(m) == packed; }
constexpr int packedFrom(std::uint16_t packed) { return packed & 63; }
constexpr int packedTo(std::uint16_t packed) { return packed >> 6 & 63; }
constexpr int packedPromotion(std::uint16_t packed) { return packed >> 12; }

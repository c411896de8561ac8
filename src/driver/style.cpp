#include "driver/style.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "driver/engine.h"
#include "search/root.h"
#include "search/strong.h"

namespace {

// Time use of the strong style, in centiseconds.
constexpr int StrongReserve = 30;       // never planned for: the protocol's own delays
constexpr int StrongReserveShare = 50;  // and a fiftieth of the clock on top
constexpr int IncrementalMoves = 25;    // moves an incremental or sudden-death clock is shared over
constexpr int MaxMovesToGo = 50;
constexpr int SoftPercent = 70;      // of a move's share: no iteration begins after it
constexpr int HardShares = 3;        // a move may use this many shares when an iteration runs long
constexpr int HardClockDivisor = 2;  // but never more than this part of the clock

}  // namespace

bool parseStyle(const char* text, SearchStyle& style) {
  if (std::strcmp(text, "classic") == 0) {
    style = SearchStyle::Classic;
  } else if (std::strcmp(text, "strong") == 0) {
    style = SearchStyle::Strong;
  } else {
    return false;
  }
  return true;
}

const char* styleName(SearchStyle style) { return style == SearchStyle::Strong ? "strong" : "classic"; }

void setSearchStyle(Engine& engine, SearchStyle style) {
  engine.style = style;
  if (style == SearchStyle::Strong && !engine.strong.workers[0])
    setUpStrongSearch(engine.strong, engine.hashMegabytes, engine.threads);
}

namespace {

// A table larger than half the machine's memory would be swapped or killed
// by the system: such a wish gets half the memory.
int affordableMegabytes(int megabytes) {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return megabytes;
  const long long half = static_cast<long long>(pages) * pageSize / 2 >> 20;
  return static_cast<int>(std::clamp<long long>(megabytes, 1, std::max(half, 1LL)));
}

}  // namespace

void setHashMegabytes(Engine& engine, int megabytes) {
  engine.hashMegabytes = affordableMegabytes(std::clamp(megabytes, 1, std::clamp(engine.hashCap, 1, MaxHashMegabytes)));
  if (engine.strong.workers[0]) resizeStrongTable(engine.strong, engine.hashMegabytes);
}

void setSearchThreads(Engine& engine, int threads) {
  engine.threads = std::clamp(threads, 1, std::clamp(engine.threadCap, 1, MaxThreads));
  if (engine.strong.workers[0]) setStrongThreads(engine.strong, engine.threads);
}

void clearSearchMemory(Engine& engine) {
  if (engine.strong.workers[0]) clearStrongSearch(engine.strong);
}

void setStrongTimeLimits(const TimeControl& tc, SearchLimits& limits) {
  const long reserve = StrongReserve + std::max(tc.timeLeft, 0) / StrongReserveShare;
  const long left = std::max(static_cast<long>(tc.timeLeft) - reserve, 1L);
  const int movesToGo = tc.timeMode == TimeMode::MovesPerControl && tc.movesToTimecheck > 0
                            ? std::min(tc.movesToTimecheck, MaxMovesToGo)
                            : IncrementalMoves;
  const long share = left / movesToGo + static_cast<long>(tc.incrementSeconds) * 100 * 3 / 4;
  const long hard = std::max(std::min(share * HardShares, left / HardClockDivisor), 1L);
  const long soft = std::min(share * SoftPercent / 100, hard);
  limits.softCentiseconds = static_cast<int>(std::max(soft, 1L));
  limits.hardCentiseconds = static_cast<int>(hard);
}

MoveEntry searchInStyle(Engine& engine, Position& pos, const GameRecord& record) {
  if (engine.style != SearchStyle::Strong) return searchRoot(engine.search, pos, record);
  setSearchStyle(engine, SearchStyle::Strong);
  const MoveEntry chosen = searchStrong(engine.strong, engine.search, pos, record);
  // Where the draw-offer answer reads the last search's score.
  engine.search.pvTable[0][0] = chosen;
  return chosen;
}

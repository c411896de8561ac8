/*
 * Resets the classic search's tables for start-up, a new game or a new search, polls the clock and
 * passes best lines up the tree. checkClock only raises stopSearch; the nodes test it afterwards
 * and unwind. updatePrincipalVariation builds a node's line from the row its child has just
 * filled.
 */
#include "search/classic/classic.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Every entry of a range set to `e`: the first one, then copies of what is
// set in blocks that double (a handful of block copies for the whole table).
void fillEntries(MoveEntry* first, std::size_t count, const MoveEntry& e) {
  if (count == 0) return;
  first[0] = e;
  // For count 5 the copied blocks hold 1, 2 and 1 entries; source and target never overlap, as
  // memcpy requires.
  for (std::size_t done = 1; done < count; done *= 2)
    std::memcpy(first + done, first, std::min(done, count - done) * sizeof(MoveEntry));
}

}  // namespace

void resetClassicSearch(ClassicSearch& c) {
  clearHistory(c.history);
  clearPawnTable(c.pawns);
  for (int k = 0; k < MaxPly; ++k) {
    c.pvLength[k] = 0;
    c.history.killerPrimary[k] = c.history.killerSecondary[k] = BlankEntry;
  }
  fillEntries(&c.pvTable[0][0], std::size(c.pvTable) * std::size(c.pvTable[0]), BlankEntry);
  c.selDepth = 0;
}

void startClassicGame(ClassicSearch& c) {
  clearHistory(c.history);
  c.pvTable[0][0] = BlankEntry;
}

void resetSearchTables(ClassicSearch& c) {
  for (int k = 0; k < PvColumns; ++k) {
    c.pvLength[k] = 0;
    c.history.killerPrimary[k] = BlankEntry;
    c.history.killerSecondary[k] = BlankEntry;
    for (int j = 0; j < PvColumns; ++j) c.pvTable[k][j] = BlankEntry;
  }
}

void checkClock(SearchState& s) {
  if (!s.limits.infinite) {
    const long elapsed = (readClock(s.limits.clock) - s.limits.turnStart) * 100 / 1000;
    if (elapsed > static_cast<long>(s.limits.centisecondsPerMove) - s.limits.clockMargin) s.stopSearch = true;
  }
  // Asked in an infinite search too, so the front end can still end it.
  if (s.report.poll && s.report.poll(s.report.context)) s.stopSearch = true;
  s.counters.nodeCountdown = ClockInterval;
}

void updatePrincipalVariation(ClassicSearch& c, int atPly, const MoveEntry& e) {
  c.pvTable[atPly][atPly] = e;
  const int next = atPly + 1;
  // The child's row must be complete by now. If the child at ply 3 found no better move,
  // pvLength[3] is 3, nothing is copied and the line is this move alone.
  for (int j = next; j < c.pvLength[next] && j < PvColumns; ++j) c.pvTable[atPly][j] = c.pvTable[next][j];
  c.pvLength[atPly] = c.pvLength[next];
}

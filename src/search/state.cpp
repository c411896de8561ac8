#include "search/state.h"

void resetSearchState(SearchState& s) {
  s.counters.ply = 0;
  s.counters.node = 0;
  s.counters.nodeCountdown = ClockInterval;
  s.stopSearch = false;
  s.limits = {MonotonicClock, 0, 0, ClockMargin, MaxDepth, false, 0, 0};
  s.progress = {0, 0, 0, 0};
  clearHistory(s.history);
  clearPawnTable(s.pawns);
  for (int k = 0; k < MaxPly; ++k) {
    s.pvLength[k] = 0;
    s.history.killerPrimary[k] = s.history.killerSecondary[k] = BlankEntry;
    for (int j = 0; j < MaxPly; ++j) s.pvTable[k][j] = BlankEntry;
  }
}

void startSearchGame(SearchState& s) {
  clearHistory(s.history);
  s.pvTable[0][0] = BlankEntry;
}

void resetSearchTables(SearchState& s) {
  for (int k = 0; k < PvColumns; ++k) {
    s.pvLength[k] = 0;
    s.history.killerPrimary[k] = BlankEntry;
    s.history.killerSecondary[k] = BlankEntry;
    for (int j = 0; j < PvColumns; ++j) s.pvTable[k][j] = BlankEntry;
  }
}

void checkClock(SearchState& s) {
  if (!s.limits.infinite) {
    const long elapsed = (readClock(s.limits.clock) - s.limits.turnStart) * 100 / 1000;
    if (elapsed > static_cast<long>(s.limits.centisecondsPerMove) - s.limits.clockMargin) s.stopSearch = true;
  }
  if (s.report.poll && s.report.poll(s.report.context)) s.stopSearch = true;
  s.counters.nodeCountdown = ClockInterval;
}

void updatePrincipalVariation(SearchState& s, int atPly, const MoveEntry& e) {
  s.pvTable[atPly][atPly] = e;
  const int next = atPly + 1;
  for (int j = next; j < s.pvLength[next] && j < PvColumns; ++j) s.pvTable[atPly][j] = s.pvTable[next][j];
  s.pvLength[atPly] = s.pvLength[next];
}

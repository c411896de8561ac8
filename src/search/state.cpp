/*
 * Gives the search record its start values and turns the front end's limits into time bounds and a
 * root move filter.
 */
#include "search/state.h"

void resetSearchState(SearchState& s) {
  s.counters.ply = 0;
  s.counters.node = 0;
  s.counters.nodeCountdown = ClockInterval;
  s.stopSearch = false;
  // Positional, so the values must follow the field order of SearchLimits.
  s.limits = {MonotonicClock, 0, 0, ClockMargin, MaxDepth, false, 0, 0, false, 1, 0, 0, 0, 0, {}};
  s.progress = {0, 0, 0, 0};
}

long hardLimit(const SearchLimits& limits) {
  if (limits.infinite) return -1;
  const long hard =
      limits.hardCentiseconds > 0 ? limits.hardCentiseconds : limits.centisecondsPerMove - limits.clockMargin;
  // A negative result would read as no limit, so 20 - 30 becomes 1.
  return hard < 1 ? 1 : hard;
}

long softLimit(const SearchLimits& limits) {
  if (limits.infinite) return -1;
  // A budget of 1000 with margin 30 gives 970 / 2 = 485.
  return limits.softCentiseconds > 0 ? limits.softCentiseconds : hardLimit(limits) / 2;
}

bool isSearchedRootMove(const SearchLimits& limits, Move move) {
  if (limits.searchMoveCount == 0) return true;
  for (int i = 0; i < limits.searchMoveCount; ++i)
    if (sameMove(limits.searchMoves[i], move) && movePromotion(limits.searchMoves[i]) == movePromotion(move))
      return true;
  return false;
}

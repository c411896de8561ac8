#include "search/state.h"

void resetSearchState(SearchState& s) {
  s.counters.ply = 0;
  s.counters.node = 0;
  s.counters.nodeCountdown = ClockInterval;
  s.stopSearch = false;
  s.limits = {MonotonicClock, 0, 0, ClockMargin, MaxDepth, false, 0, 0};
  s.progress = {0, 0, 0, 0};
}

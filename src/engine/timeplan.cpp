#include "engine/timeplan.h"

#include <algorithm>

TimePlan planMoveTime(const ClockState& clock) {
  if (clock.moveTimeMs > 0) {
    const long hard = std::max(1L, clock.moveTimeMs - std::min(MoveOverheadMs, clock.moveTimeMs / 5));
    return {hard, hard};
  }
  const long available = std::max(1L, clock.timeLeftMs - MoveOverheadMs);
  const int movesToGo = clock.movesToGo > 0 ? clock.movesToGo : GameLengthGuess;
  // Step 1. The share of this move, and most of the increment it earns.
  long soft = available / (movesToGo + 1) + std::max(0L, clock.incrementMs) * 3 / 4;
  // Step 2. The hard limit: a few shares, never most of what is left.
  long hard = std::min(soft * 4, available * 3 / 5);
  soft = std::min(soft, available / 2);
  hard = std::max(hard, soft);
  return {std::max(1L, soft), std::max(1L, hard)};
}

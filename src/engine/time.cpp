#include "engine/time.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

// Time use of the strong style, in centiseconds.
constexpr int StrongReserve = 30;       // never planned for: the protocol's own delays
constexpr int StrongReserveShare = 50;  // and a fiftieth of the clock on top
constexpr int IncrementalMoves = 25;    // moves an incremental or sudden-death clock is shared over
constexpr int MaxMovesToGo = 50;
constexpr int SoftPercent = 70;      // of a move's share: no iteration begins after it
constexpr int HardShares = 3;        // a move may use this many shares when an iteration runs long
constexpr int HardClockDivisor = 2;  // but never more than this part of the clock

// Protocol 1's budget.
constexpr int IncrementalShare = 30;  // an incremental game spends timeLeft / 30 a move, plus the increment
// On the last move before a control the budget is computed from a little
// less than the clock shows, when it shows more than a little.
constexpr int LastMoveReserve = 90;
constexpr int LastMoveReserveFrom = 200;

// Reads the decimal integers after the command word into `fields`, stopping at
// the first field that is not one; returns how many were read. Values beyond
// the int range are clamped.
int readIntegers(const char* line, int* fields[], int count) {
  const char* p = line;
  while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
  while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
  for (int i = 0; i < count; ++i) {
    char* end;
    long value = std::strtol(p, &end, 10);
    if (end == p) return i;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    *fields[i] = static_cast<int>(value);
    p = end;
  }
  return count;
}

}  // namespace

void resetTimeControl(TimeControl& tc) {
  tc.timeLeft = 30000;
  tc.movesToTimecheck = 40;
  tc.movesPerControl = 0;
  tc.incrementSeconds = 0;
  tc.timeMode = TimeMode::MovesPerControl;
  tc.turnStart = 0;
  tc.centisecondsPerMove = 0;
}

void parseLevel(TimeControl& tc, const char* line) {
  int baseMinutes = 0;
  int* fields[] = {&tc.movesPerControl, &baseMinutes, &tc.incrementSeconds};
  readIntegers(line, fields, 3);
  tc.movesToTimecheck = tc.movesPerControl;
  tc.timeMode = tc.movesPerControl > 0 ? TimeMode::MovesPerControl : TimeMode::Incremental;
}

void parseTime(TimeControl& tc, const char* line) {
  int* fields[] = {&tc.timeLeft};
  readIntegers(line, fields, 1);
  if (tc.movesToTimecheck == 1 && tc.timeLeft > LastMoveReserveFrom) tc.timeLeft -= LastMoveReserve;
}

void parseMovesToTimecheck(TimeControl& tc, const char* line) {
  int* fields[] = {&tc.movesToTimecheck};
  readIntegers(line, fields, 1);
}

void computeMoveBudget(TimeControl& tc, const Clock& clock, Log& log) {
  tc.turnStart = readClock(clock);
  const long long increment = static_cast<long long>(tc.incrementSeconds) * 100;
  long long budget;
  if (tc.timeMode == TimeMode::MovesPerControl && tc.movesToTimecheck != 0)
    budget = static_cast<long long>(tc.timeLeft) / tc.movesToTimecheck;
  else  // incremental or sudden death, and a count that has run out
    budget = tc.timeLeft / IncrementalShare + increment;
  if (budget > INT_MAX) budget = INT_MAX;
  if (budget < INT_MIN) budget = INT_MIN;
  tc.centisecondsPerMove = static_cast<int>(budget);
  logPrintf(log, "Centiseconds per move = %d.\n", tc.centisecondsPerMove);
  logPrintf(log, "Moves to timecheck = %d.\n", tc.movesToTimecheck);
}

void advanceTimeControl(TimeControl& tc) {
  if (tc.movesToTimecheck > INT_MIN) --tc.movesToTimecheck;
  if (tc.movesToTimecheck == 0 && tc.timeMode == TimeMode::MovesPerControl) tc.movesToTimecheck = tc.movesPerControl;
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

TimePlan planMoveTime(const ClockState& clock) {
  if (clock.moveTimeMs > 0) {
    const long hard = std::max(1L, clock.moveTimeMs - std::min(MoveOverheadMs, clock.moveTimeMs / 5));
    return {hard, hard, true};
  }
  const long available = std::max(1L, clock.timeLeftMs - MoveOverheadMs);
  const int movesToGo = clock.movesToGo > 0 ? clock.movesToGo : GameLengthGuess;
  // Step 1. The share of this move, and most of the increment it earns.
  long soft = available / (movesToGo + 1) + std::max(0L, clock.incrementMs) * 3 / 4;
  // Step 2. The hard limit: a few shares, never most of what is left.
  long hard = std::min(soft * 4, available * 3 / 5);
  soft = std::min(soft, available / 2);
  hard = std::max(hard, soft);
  return {std::max(1L, soft), std::max(1L, hard), false};
}

int movesToNextControl(int movesPerControl, int movesMade) {
  return movesPerControl > 0 ? movesPerControl - movesMade % movesPerControl : 0;
}

int movesToXboardControl(int movesPerControl, int plies, bool blackBegan) {
  // xboard's count is one ply ahead; it differs only on White's moves.
  return std::max(movesToNextControl(movesPerControl, plies / 2),
                  movesToNextControl(movesPerControl, (plies + (blackBegan ? 1 : 0)) / 2));
}

int centisecondsOf(long millis) { return static_cast<int>(std::clamp(millis / 10, 0L, static_cast<long>(INT_MAX))); }

void setPlannedTime(SearchLimits& limits, const TimePlan& plan) {
  // On a clock, an iteration begun after most of the move's share would
  // rarely end in time, and the time saved serves later moves; a fixed time
  // saves nothing, so the strong search goes on iterating until it is spent.
  constexpr long StrongSoftPercent = 70;
  limits.centisecondsPerMove = centisecondsOf(plan.softMs);
  limits.softCentiseconds =
      std::max(1, centisecondsOf(plan.fixed ? plan.hardMs : plan.softMs * StrongSoftPercent / 100));
  limits.hardCentiseconds = std::max(1, centisecondsOf(plan.hardMs));
}

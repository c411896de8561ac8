#include "engine/timecontrol.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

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

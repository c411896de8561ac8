/*
 * Turns the protocol's clock commands into a time budget for the coming move. The parse functions
 * store what they read in shared settings, computeMoveBudget spreads the remaining time over the
 * moves it has to cover, and advanceTimeControl counts a finished move off. The budget is a
 * snapshot, so settings changed later count only from the next computation.
 */
#include "driver/timecontrol.h"

#include <cctype>
#include <chrono>
#include <cstdlib>

#include "driver/log.h"

int timeLeft = 30000;
int movesToTimecheck = 40;
int movesPerControl = 0;
int incrementSeconds = 0;
int timeMode = 2;
long turnStart = 0;
int centisecondsPerMove = 0;

long monotonicMillis() {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

long (*clockSource)() = monotonicMillis;

void resetTimeControl() {
  timeLeft = 30000;
  movesToTimecheck = 40;
  movesPerControl = 0;
  incrementSeconds = 0;
  timeMode = 2;
  centisecondsPerMove = 0;
}

namespace {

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
    // No number was found: this field and those after it keep their old values.
    if (end == p) return i;
    // strtol already saturates at the range of long, so these tests matter where long is wider
    // than int.
    if (value > 2147483647L) value = 2147483647L;
    if (value < -2147483647L - 1) value = -2147483647L - 1;
    *fields[i] = static_cast<int>(value);
    p = end;
  }
  return count;
}

}  // namespace

void parseLevel(const char* line) {
  int baseMinutes = 0;
  // The base minutes are read only to reach the increment behind them; timeLeft is left as it was.
  int* fields[] = {&movesPerControl, &baseMinutes, &incrementSeconds};
  readIntegers(line, fields, 3);
  movesToTimecheck = movesPerControl;
  timeMode = movesPerControl > 0 ? 2 : 1;
}

void parseTime(const char* line) {
  int* fields[] = {&timeLeft};
  readIntegers(line, fields, 1);
  // On the last move before the control some time is held back: 1000 becomes 910, while 200 or
  // less stays as told.
  if (movesToTimecheck == 1 && timeLeft > 200) timeLeft -= 90;
}

void parseMovesToTimecheck(const char* line) {
  int* fields[] = {&movesToTimecheck};
  readIntegers(line, fields, 1);
}

void computeMoveBudget() {
  turnStart = clockMillis();
  const long long increment = static_cast<long long>(incrementSeconds) * 100;
  long long budget;
  // With 30000 left and 40 moves to go the budget is 750; the other branch, with an increment of 2
  // seconds, gives 1000 + 200 = 1200.
  if (timeMode == 2 && movesToTimecheck != 0)
    budget = static_cast<long long>(timeLeft) / movesToTimecheck;
  else  // incremental or sudden death, and a count that has run out
    budget = timeLeft / 30 + increment;
  if (budget > 2147483647LL) budget = 2147483647LL;
  if (budget < -2147483647LL - 1) budget = -2147483647LL - 1;
  centisecondsPerMove = static_cast<int>(budget);
  logPrintf("Centiseconds per move = %d.\n", centisecondsPerMove);
  logPrintf("Moves to timecheck = %d.\n", movesToTimecheck);
}

void advanceTimeControl() {
  // The test keeps the decrement from overflowing at the smallest int.
  if (movesToTimecheck > -2147483647 - 1) --movesToTimecheck;
  // After "level 40 5 0" the count goes from 1 to 0 and straight back to 40 for the next control.
  if (movesToTimecheck == 0 && timeMode == 2) movesToTimecheck = movesPerControl;
}

#pragma once
// Time control: the xboard clock commands become one budget per move,
// centisecondsPerMove, which the search's clock poll compares with the time
// elapsed since turnStart. Times are centiseconds, the increment seconds and
// the clock milliseconds of real time.

#include "base/clock.h"
#include "base/log.h"

enum class TimeMode : int {
  Incremental = 1,      // incremental or sudden death ("level 0 ...")
  MovesPerControl = 2,  // a number of moves per control
};

struct TimeControl {
  int timeLeft;          // engine's remaining time as last reported ("time")
  int movesToTimecheck;  // engine moves to make before the next control, this one included
  int movesPerControl;   // reload value of movesToTimecheck ("level")
  int incrementSeconds;  // per-move increment ("level")
  TimeMode timeMode;
  long turnStart;           // clock reading when the turn began
  int centisecondsPerMove;  // budget of the coming move
};

// Start values, as at start-up: 5 minutes for 40 moves.
void resetTimeControl(TimeControl& tc);

// Protocol lines
void parseLevel(TimeControl& tc, const char* line);             // "level MPS BASE INC"
void parseTime(TimeControl& tc, const char* line);              // "time N"
void parseMovesToTimecheck(TimeControl& tc, const char* line);  // "mtt N"

// The time step after every return of the interpreter, and the count-down
// after every engine move.
void computeMoveBudget(TimeControl& tc, const Clock& clock, Log& log);
void advanceTimeControl(TimeControl& tc);

#pragma once
// Time control: the xboard clock commands become one budget per move,
// centisecondsPerMove, which the search's clock poll compares with the time
// elapsed since turnStart. Times are centiseconds, the increment seconds and
// the clock milliseconds of real (monotonic) time.

// Settings
extern int timeLeft;             // engine's remaining time as last reported ("time")
extern int movesToTimecheck;     // engine moves to make before the next control, this one included
extern int movesPerControl;      // reload value of movesToTimecheck ("level")
extern int incrementSeconds;     // per-move increment ("level")
extern int timeMode;             // 2: moves per control; 1: incremental or sudden death
extern long turnStart;           // clock reading when the turn began
extern int centisecondsPerMove;  // budget of the coming move

// Clock, milliseconds of real elapsed time. The source can be replaced (tests,
// fuzzing); by default it is a monotonic clock.
extern long (*clockSource)();
inline long clockMillis() { return clockSource(); }
long monotonicMillis();

// Start values, as at start-up.
void resetTimeControl();

// Protocol lines
void parseLevel(const char* line);             // "level MPS BASE INC"
void parseTime(const char* line);              // "time N"
void parseMovesToTimecheck(const char* line);  // "mtt N"

// The time step after every return of the interpreter, and the count-down
// after every engine move.
void computeMoveBudget();
void advanceTimeControl();

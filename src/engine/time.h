#pragma once
// Time management, for every protocol and both styles: how long the coming
// move may take.
//
// Protocol 1 keeps xboard's clock commands in a TimeControl (centiseconds,
// the increment in seconds) and turns them into one budget per move,
// centisecondsPerMove, which the classic search compares with the time
// elapsed since turnStart; the strong style takes a soft and a hard limit
// from the same clock. The later protocols report the engine's clock, the
// increment and the moves to the next control in milliseconds (ClockState),
// which planMoveTime turns into a TimePlan for either search. Clock readings
// are milliseconds of real time.

#include "base/clock.h"
#include "base/log.h"
#include "search/state.h"

constexpr long MoveOverheadMs = 30;  // from the engine's last word to the GUI's clock stopping
constexpr int GameLengthGuess = 30;  // moves still to play when the control lasts the whole game

// Protocol 1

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

// The strong style's soft and hard limits for the coming move, from the
// clock the time control was last told.
void setStrongTimeLimits(const TimeControl& tc, SearchLimits& limits);

// The later protocols

struct ClockState {
  long timeLeftMs;   // the engine's clock now
  long incrementMs;  // added after each of its moves
  int movesToGo;     // moves until the clock is filled up again; 0 for the rest of the game
  long moveTimeMs;   // a fixed time for every move (st, movetime), or 0
};

struct TimePlan {
  long softMs;  // aim: start no new iteration after this
  long hardMs;  // stop the search, whatever it is doing
  bool fixed;   // a time for this move alone (st, movetime): all of it is for searching
};

// Never more than the clock holds, less a reserve for the process and the
// GUI to pass the move on: a clock of 1 s with an increment of 0.01 s still
// leaves tens of milliseconds a move.
TimePlan planMoveTime(const ClockState& clock);

// Moves until the next control for a side that has made `movesMade` moves,
// with `movesPerControl` moves to each control; 0 when the control lasts the
// whole game.
int movesToNextControl(int movesPerControl, int movesMade);

// Moves until the next control for the side to move, `plies` plies into a
// game that began with Black to move or not. xboard counts the moves of a
// game that began with Black's from White's: White's clock is filled up after
// its 39th move of 40 there. Other GUIs count each side's own moves. Planning
// for the larger of the two counts never spends a control's time a move early.
int movesToXboardControl(int movesPerControl, int plies, bool blackBegan);

// A budget in the centiseconds the searches count in.
int centisecondsOf(long millis);

// A move's planned time as the searches take it: the classic search's budget
// is the plan's soft aim; the strong search begins no iteration after most
// of it and stops at the plan's hard limit.
void setPlannedTime(SearchLimits& limits, const TimePlan& plan);

#pragma once
// Time management for the protocols that report the engine's clock, the
// increment and the moves to the next control (xboard protocol 2, UCI). The
// protocol-1 budget is computed by driver/timecontrol.h as it always was.

struct ClockState {
  long timeLeftMs;   // the engine's clock now
  long incrementMs;  // added after each of its moves
  int movesToGo;     // moves until the clock is filled up again; 0 for the rest of the game
  long moveTimeMs;   // a fixed time for every move (st, movetime), or 0
};

struct TimePlan {
  long softMs;  // aim: start no new iteration after this
  long hardMs;  // stop the search, whatever it is doing
};

// Never more than the clock holds, less a reserve for the process and the
// GUI to pass the move on: a clock of 1 s with an increment of 0.01 s still
// leaves tens of milliseconds a move.
TimePlan planMoveTime(const ClockState& clock);

constexpr long MoveOverheadMs = 30;  // from the engine's last word to the GUI's clock stopping
constexpr int GameLengthGuess = 30;  // moves still to play when the control lasts the whole game

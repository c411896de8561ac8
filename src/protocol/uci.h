#pragma once
// UCI, when a GUI's first command is "uci": identification and options,
// isready, ucinewgame, position (startpos or a FEN, then moves), go with
// clocks, a fixed time, depth, nodes, infinite or ponder, stop, ponderhit,
// setoption and quit. A malformed position, go or setoption is answered
// with "info string ..." and changes nothing. The search reads the lines
// that come while it runs: stop, ponderhit, isready and quit are answered
// at once.

#include "engine/engine.h"
#include "protocol/linesource.h"

// Plays UCI from the "uci" line on (which it answers) until "quit" or the
// end of input; returns the exit status (0).
int runUci(Engine& engine, LineSource& source);

#pragma once
// xboard protocol 2, after the GUI has sent "protover N" with N of 2 or more:
// the features, set-up by FEN, take-back, analysis, pondering, move now,
// ping, fixed time or depth per move, and options. Lines are read while the
// engine thinks: its search asks at every clock poll whether a command ends
// it ("?", "force", "new", "quit", a move in analysis, ...), and answers
// what need not wait ("ping" while pondering or analysing, "." in analysis)
// on the spot.

#include "engine/engine.h"
#include "protocol/linesource.h"

// Plays until "quit" or the end of input; returns the exit status (0). The
// features go out at once when `features` says the GUI has sent "protover"
// (the line that chose this protocol), and at every "protover" that comes.
int runXboard(Engine& engine, LineSource& source, bool features = true);

// A score for the thinking output: centipawns, or 100000 + N for a mate in
// N moves and -100000 - N for being mated in N.
int xboardScore(int score);

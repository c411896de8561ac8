#pragma once
// A whole run of the engine: start-up, then protocol 1's game loop, which
// hands the rest of the run over to xboard protocol 2 or UCI as soon as the
// GUI speaks one of them.

#include "engine/engine.h"
#include "protocol/linesource.h"

// Runs the engine until "quit" or the end of input; returns the exit status
// (0). Every record is set up afresh, so a record can run many times. The
// later protocols read their lines from `laterLines` when given (tests and
// fuzzers: on this thread, repeatably), otherwise from a reader thread on
// the setup's input.
int runEngine(Engine& engine, const EngineSetup& setup, LineSource* laterLines = nullptr);

#pragma once
// FEN set-up for the tools and the tests (the engine itself speaks only the
// xboard protocol).

#include <string>

#include "board/position.h"

// Sets `pos` from the six fields of a FEN (the two counters may be missing).
// On a malformed FEN returns false with a message in `error`; `pos` is then unspecified.
bool parseFen(const std::string& fen, Position& pos, std::string& error);

#pragma once
// Helpers shared by the test programs.

#include <string>
#include <vector>

#include "board/position.h"
#include "movegen/move.h"

// A position from a FEN; the test fails (and the start position is returned) if it is malformed.
Position positionFromFen(const std::string& fen);

// Coordinate text of a move ("e2e4").
std::string moveText(Move move);

// The texts of a list segment, in order.
std::vector<std::string> moveTexts(const MoveEntry* first, const MoveEntry* end);

// Puts the engine's global state (game records, settings, search counters,
// history) into its start-up values.
void resetEngineState();

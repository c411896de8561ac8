#pragma once
// Helpers shared by the test programs.

#include <memory>
#include <string>
#include <vector>

#include "board/move.h"
#include "board/position.h"
#include "search/classic/classic.h"
#include "search/state.h"

// A position from a FEN, read by the rules of `variant`; the test fails (and
// the start position is returned) if it is malformed.
Position positionFromFen(const std::string& fen, Variant variant = Variant::Standard);

// Coordinate text of a move ("e2e4").
std::string moveText(Move move);

// The texts of a list segment, in order.
std::vector<std::string> moveTexts(const MoveEntry* first, const MoveEntry* end);

// A search record with its start values, as at start-up (the record is too
// large for the stack).
std::unique_ptr<SearchState> newSearchState();
std::unique_ptr<ClassicSearch> newClassicSearch();

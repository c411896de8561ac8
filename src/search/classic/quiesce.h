#pragma once
// Quiescence search: the static value stands for doing nothing, and captures
// and queen promotions are searched out from there.

#include "board/position.h"
#include "search/classic/classic.h"

// Value of `pos` for the side to move within (alpha, beta). Each move is
// made on a copy: `pos` stays as it is.
int quiesce(SearchState& s, ClassicSearch& c, const Position& pos, int alpha, int beta);

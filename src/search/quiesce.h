#pragma once
// Quiescence search: the static value stands for doing nothing, and captures
// and queen promotions are searched out from there.

#include "board/position.h"
#include "search/state.h"

// Value of `pos` for the side to move within (alpha, beta); `pos` is changed
// during the call and restored on return.
int quiesce(SearchState& s, Position& pos, int alpha, int beta);

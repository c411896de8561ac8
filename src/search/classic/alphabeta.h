#pragma once
// The interior of the search: fixed-depth negamax alpha-beta with
// principal-variation re-searches, handing over to quiescence at depth 0.
// Illegal moves are searched like any other; their child reports the king
// capture.

#include "board/position.h"
#include "search/classic/classic.h"

// Value of `pos` for the side to move with `depth` plies left, within
// (alpha, beta). Each move is made on a copy: `pos` stays as it is.
int alphaBeta(SearchState& s, ClassicSearch& c, const Position& pos, int depth, int alpha, int beta);

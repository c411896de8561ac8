#pragma once
// Whether a square is attacked, and whether a side's king stands in check.

#include "board/position.h"

// Any piece of `side` attacks `square` (which may be empty or occupied).
bool isAttacked(const Position& pos, int square, int side);

// The king of `side` is attacked; the king's square comes from the
// king-square field, not from the king bitboard.
bool inCheck(const Position& pos, int side);

#pragma once
// Playing a move on a position in place. There is no unmake: callers keep a
// copy of the position and copy it back, lowering `ply` themselves.

#include "board/position.h"
#include "movegen/move.h"

// Reads the moving and captured pieces and the marks from the word, never from
// the board; counts the move for the search (ply, node, nodeCountdown).
void makeMove(Position& pos, Move move);

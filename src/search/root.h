#pragma once
// The root search: trivial cases first (no legal move, a single one, a mate in
// one), then iterative deepening from depth 2 with a thinking line per
// iteration, until the clock stops it, a mate is found or maxSearchDepth is done.

#include "board/position.h"
#include "movegen/move.h"

extern int maxSearchDepth;  // deepest iteration; MaxDepth unless a tool lowers it

// The engine's move with its score, or BlankEntry when there is none (no
// legal move, or the side to move could capture the enemy king).
MoveEntry searchRoot(Position& pos);

// One iteration over the root list [first, last]: its value for the side to move.
int searchRootMoves(Position& pos, int depth, MoveEntry* first, MoveEntry* last);

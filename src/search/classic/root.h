#pragma once
// The root search: trivial cases first (no legal move, a single one, a mate in
// one), then iterative deepening from depth 2 with a report per iteration,
// until the clock stops it, a mate is found or s.limits.maxDepth is done.

#include "board/move.h"
#include "board/position.h"
#include "rules/gamerecord.h"
#include "search/classic/classic.h"

constexpr int FirstIteration = 2;  // plies of the first iteration

// The engine's move with its score, or BlankEntry when there is none (no
// legal move, or the side to move could capture the enemy king). The game
// record tells which root moves repeat a position. c.pvTable[0][0] keeps the
// best move of the last iteration searched, with its value.
MoveEntry searchRoot(SearchState& s, ClassicSearch& c, Position& pos, const GameRecord& game);

// One iteration over the root list [first, last]: its value for the side to move.
int searchRootMoves(SearchState& s, ClassicSearch& c, Position& pos, const GameRecord& game, int depth,
                    MoveEntry* first, MoveEntry* last);

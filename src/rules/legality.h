#pragma once
// The legality trial. Generation is pseudo-legal; a move is legal when the
// mover's king is not attacked once it is made.

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"

// Makes `move` on `child`, a copy of `pos`, and tells whether the mover's king
// is safe there. Counted as a move made; ply is lowered again.
bool tryMove(const Position& pos, Move move, Position& child, MoveCounters& counters);

// The same trial counted nowhere, for tools that walk the move tree.
inline bool tryMove(const Position& pos, Move move, Position& child) {
  child = pos;
  playMove(child, move);
  return !inCheck(child, pos.sideToMove);
}

// The counted trial when the position it leads to is not needed.
bool isLegalMove(const Position& pos, Move move, MoveCounters& counters);

// Whether any of the entries [first, end) is legal in `pos`.
bool hasLegalMove(const Position& pos, const MoveEntry* first, const MoveEntry* end, MoveCounters& counters);

#pragma once
// The legality trial. Generation is pseudo-legal; a move is legal when the
// mover's king is not attacked once it is made.

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/position.h"
#include "board/tables.h"

// Makes `move` on `child`, a copy of `pos`, and tells whether the mover's king
// is safe there. Counted as a move made; ply is lowered again.
bool tryMove(const Position& pos, Move move, Position& child, MoveCounters& counters);

// The same trial counted nowhere, for tools that walk the move tree.
inline bool tryMove(const Position& pos, Move move, Position& child) {
  child = pos;
  playMove(child, move);
  return !inCheck(child, pos.sideToMove);
}

// What the trials of one node's moves share: the squares a move must start
// from to need the full attack test afterwards. A king not attacked before
// a move stays safe after it unless the king itself moves (any king: a
// set-up may give a side two), the move is en passant (which empties a
// second square), or the piece leaves a ray from the king on which an enemy
// slider moving along such rays stands: the move empties only its start
// square, and only a slider can reach the king through it. A king in check
// leaves no move untested.
struct KingGuard {
  Bitboard retestFrom;
};

KingGuard guardKing(const Position& pos);

// tryMove for a move of `pos` whose guard is `guard`, with Side to move
// there: the same answer, the attack test made only where the guard asks
// for it.
template <int Side>
inline bool tryMove(const Position& pos, const KingGuard& guard, Move move, Position& child) {
  child = pos;
  playMoveOf<Side>(child, move);
  if (!(squareMask[moveFrom(move)] & guard.retestFrom) && !(move & EnPassant)) return true;
  return !inCheck(child, Side);
}

// The counted trial when the position it leads to is not needed.
bool isLegalMove(const Position& pos, Move move, MoveCounters& counters);

// Whether any of the entries [first, end) is legal in `pos`.
bool hasLegalMove(const Position& pos, const MoveEntry* first, const MoveEntry* end, MoveCounters& counters);

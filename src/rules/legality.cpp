/*
 * Decides legality by playing a pseudo-legal move on a copy and testing the mover's king there;
 * isLegalMove and hasLegalMove both rest on that counted trial. guardKing runs ahead of the
 * uncounted trials and collects the start squares whose moves still need the attack test.
 */
#include "rules/legality.h"

namespace {

// The rays from `king` holding a piece of `sliders`, each whole.
inline Bitboard raysReaching(Bitboard sliders, Bitboard a, Bitboard b, Bitboard c, Bitboard d) {
  // A ray is kept past its blockers too: some harmless moves get retested, but no pinned piece is
  // missed.
  return ((a & sliders) ? a : 0) | ((b & sliders) ? b : 0) | ((c & sliders) ? c : 0) | ((d & sliders) ? d : 0);
}

}  // namespace

KingGuard guardKing(const Position& pos) {
  const bool white = pos.sideToMove == White;
  const int king = white ? pos.whiteKingSquare : pos.blackKingSquare;
  // All 64 bits set, so every start square asks for the test.
  if (inCheck(pos, pos.sideToMove)) return {~0ull};
  const Bitboard rookQueens = white ? pos.BlackRookQueens : pos.WhiteRookQueens;
  const Bitboard bishopQueens = white ? pos.BlackBishopQueens : pos.WhiteBishopQueens;
  Bitboard retest = (white ? pos.WhiteKing : pos.BlackKing) | squareMask[king];
  if (rookLines[king] & rookQueens)
    retest |= raysReaching(rookQueens, rayNorth[king], raySouth[king], rayEast[king], rayWest[king]);
  if (bishopLines[king] & bishopQueens)
    retest |=
        raysReaching(bishopQueens, rayNorthEast[king], rayNorthWest[king], raySouthEast[king], raySouthWest[king]);
  return {retest};
}

bool tryMove(const Position& pos, Move move, Position& child, MoveCounters& counters) {
  child = pos;
  makeMove(child, move, counters);
  --counters.ply;
  // The side comes from pos, since child already has the opponent to move.
  return !inCheck(child, pos.sideToMove);
}

bool isLegalMove(const Position& pos, Move move, MoveCounters& counters) {
  Position child;
  return tryMove(pos, move, child, counters);
}

bool hasLegalMove(const Position& pos, const MoveEntry* first, const MoveEntry* end, MoveCounters& counters) {
  for (const MoveEntry* e = first; e < end; ++e)
    if (isLegalMove(pos, e->move, counters)) return true;
  return false;
}

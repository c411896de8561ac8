#include "board/attacks.h"

#include "board/sliders.h"

namespace {

// Whether a piece of `Side` attacks `square`. Cheapest tests first, the
// leapers' in one (a queen next to the square among them); a slider lookup
// is made only when a slider of that kind shares a line with the square at
// all. The lookups read the line through the square whether or not the
// square is occupied, so they serve any square.
template <int Side>
inline bool attackedBy(const Position& pos, int square) {
  constexpr bool white = Side == White;
  const Bitboard rookQueens = white ? pos.WhiteRookQueens : pos.BlackRookQueens;
  const Bitboard bishopQueens = white ? pos.WhiteBishopQueens : pos.BlackBishopQueens;
  const Bitboard leapers =
      ((white ? blackPawnAttacks : whitePawnAttacks)[square] & (white ? pos.WhitePawns : pos.BlackPawns)) |
      (knightAttacks[square] & (white ? pos.WhiteKnights : pos.BlackKnights)) |
      (kingAttacks[square] & ((rookQueens & bishopQueens) | (white ? pos.WhiteKing : pos.BlackKing)));
  if (leapers) return true;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  if ((rookLines[square] & rookQueens) && (rookLookup(occupied, square) & rookQueens)) return true;
  return (bishopLines[square] & bishopQueens) && (bishopLookup(occupied, square) & bishopQueens);
}

}  // namespace

bool isAttacked(const Position& pos, int square, int side) {
  return side == White ? attackedBy<White>(pos, square) : attackedBy<Black>(pos, square);
}

bool inCheck(const Position& pos, int side) {
  return side == White ? attackedBy<Black>(pos, pos.whiteKingSquare) : attackedBy<White>(pos, pos.blackKingSquare);
}

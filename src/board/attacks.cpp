#include "board/attacks.h"

#include "board/sliders.h"

bool isAttacked(const Position& pos, int square, int side) {
  Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  if (side == White) {
    if (blackPawnAttacks[square] & pos.WhitePawns) return true;
    if (kingAttacks[square] & pos.WhiteKing) return true;
    if (knightAttacks[square] & pos.WhiteKnights) return true;
    if (rankAttacks(occupied, square) & pos.WhiteRookQueens) return true;
    if (fileAttacks(occupied, square) & pos.WhiteRookQueens) return true;
    if (diagonalAttacks(occupied, square) & pos.WhiteBishopQueens) return true;
    return (antiDiagonalAttacks(occupied, square) & pos.WhiteBishopQueens) != 0;
  }
  if (whitePawnAttacks[square] & pos.BlackPawns) return true;
  if (kingAttacks[square] & pos.BlackKing) return true;
  if (knightAttacks[square] & pos.BlackKnights) return true;
  if (rankAttacks(occupied, square) & pos.BlackRookQueens) return true;
  if (fileAttacks(occupied, square) & pos.BlackRookQueens) return true;
  if (diagonalAttacks(occupied, square) & pos.BlackBishopQueens) return true;
  return (antiDiagonalAttacks(occupied, square) & pos.BlackBishopQueens) != 0;
}

namespace {

// Cheapest tests first, the leapers' in one; a slider lookup is made only
// when an enemy slider of that kind shares a line with the king at all.
template <int Side>
inline bool kingAttacked(const Position& pos) {
  constexpr bool white = Side == White;
  const int king = white ? pos.whiteKingSquare : pos.blackKingSquare;
  const Bitboard rookQueens = white ? pos.BlackRookQueens : pos.WhiteRookQueens;
  const Bitboard bishopQueens = white ? pos.BlackBishopQueens : pos.WhiteBishopQueens;
  const Bitboard leapers =
      ((white ? whitePawnAttacks : blackPawnAttacks)[king] & (white ? pos.BlackPawns : pos.WhitePawns)) |
      (knightAttacks[king] & (white ? pos.BlackKnights : pos.WhiteKnights)) |
      (kingAttacks[king] & ((rookQueens & bishopQueens) | (white ? pos.BlackKing : pos.WhiteKing)));
  if (leapers) return true;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  if ((rookLines[king] & rookQueens) && (rookLookup(occupied, king) & rookQueens)) return true;
  return (bishopLines[king] & bishopQueens) && (bishopLookup(occupied, king) & bishopQueens);
}

}  // namespace

bool inCheck(const Position& pos, int side) {
  return side == White ? kingAttacked<White>(pos) : kingAttacked<Black>(pos);
}

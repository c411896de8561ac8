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

// Cheapest tests first; a slider lookup is made only when an enemy slider of
// that kind shares a line with the king at all.
bool inCheck(const Position& pos, int side) {
  int king;
  Bitboard knights, kings, rookQueens, bishopQueens;
  if (side == White) {
    king = pos.whiteKingSquare;
    if (whitePawnAttacks[king] & pos.BlackPawns) return true;
    knights = pos.BlackKnights, kings = pos.BlackKing;
    rookQueens = pos.BlackRookQueens, bishopQueens = pos.BlackBishopQueens;
  } else {
    king = pos.blackKingSquare;
    if (blackPawnAttacks[king] & pos.WhitePawns) return true;
    knights = pos.WhiteKnights, kings = pos.WhiteKing;
    rookQueens = pos.WhiteRookQueens, bishopQueens = pos.WhiteBishopQueens;
  }
  if (knightAttacks[king] & knights) return true;
  if (kingAttacks[king] & ((rookQueens & bishopQueens) | kings)) return true;
  Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  if ((rayNorth[king] | raySouth[king] | rayEast[king] | rayWest[king]) & rookQueens)
    if (rookLookup(occupied, king) & rookQueens) return true;
  if ((diagonalLine[king] | antiDiagonalLine[king]) & bishopQueens)
    if (bishopLookup(occupied, king) & bishopQueens) return true;
  return false;
}

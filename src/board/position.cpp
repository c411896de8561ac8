#include "board/position.h"

#include <cstring>

void setInitialBoard(Position& pos) {
  static constexpr std::int8_t backRank[8] = {WROOK, WKNIGHT, WBISHOP, WQUEEN, WKING, WBISHOP, WKNIGHT, WROOK};
  for (int file = 0; file < 8; ++file) {
    pos.board[A1 + file] = backRank[file];
    pos.board[A2 + file] = WPAWN;
    pos.board[A7 + file] = BPAWN;
    pos.board[A8 + file] = static_cast<std::int8_t>(-backRank[file]);
  }
  for (int square = A3; square < A7; ++square) pos.board[square] = 0;
}

void setStartPosition(Position& pos) {
  pos.fiftyCounter = 0;
  setInitialBoard(pos);
  pos.WhitePieces = 0x000000000000FFFFull;
  pos.BlackPieces = 0xFFFF000000000000ull;
  pos.WhiteKing = 0x0000000000000010ull;
  pos.BlackKing = 0x1000000000000000ull;
  pos.WhitePawns = 0x000000000000FF00ull;
  pos.BlackPawns = 0x00FF000000000000ull;
  pos.WhiteKnights = 0x0000000000000042ull;
  pos.BlackKnights = 0x4200000000000000ull;
  pos.WhiteRookQueens = 0x0000000000000089ull;
  pos.BlackRookQueens = 0x8900000000000000ull;
  pos.WhiteBishopQueens = 0x000000000000002Cull;
  pos.BlackBishopQueens = 0x2C00000000000000ull;
  pos.whiteKingSquare = E1;
  pos.blackKingSquare = E8;
  pos.sideToMove = White;
  pos.epSquare = 0;
  pos.castleRights = WhiteShort | WhiteLong | BlackShort | BlackLong;
  pos.castlingBonus = 0;
}

void clearPosition(Position& pos) {
  std::memset(pos.board, 0, sizeof pos.board);
  pos.WhitePieces = pos.BlackPieces = 0;
  pos.WhiteKing = pos.BlackKing = 0;
  pos.WhitePawns = pos.BlackPawns = 0;
  pos.WhiteKnights = pos.BlackKnights = 0;
  pos.WhiteRookQueens = pos.BlackRookQueens = 0;
  pos.WhiteBishopQueens = pos.BlackBishopQueens = 0;
  pos.sideToMove = 0;
  pos.epSquare = 0;
  pos.castleRights = 0;
  pos.castlingBonus = 0;
}

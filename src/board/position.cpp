#include "board/position.h"

#include <cstring>

#include "board/material.h"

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
  sumPieceValues(pos);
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
  pos.whiteMaterial = pos.blackMaterial = 0;
  pos.squareScore = 0;
}

namespace {

// The piece sets of one colour by kind, queens apart from rooks and bishops.
struct KindSets {
  Bitboard byKind[7];
};

KindSets kindSets(Bitboard king, Bitboard rookQueens, Bitboard bishopQueens, Bitboard knights, Bitboard pawns) {
  const Bitboard queens = rookQueens & bishopQueens;
  return {{0, king, queens, rookQueens & ~queens, bishopQueens & ~queens, knights, pawns}};
}

}  // namespace

void sumPieceValues(Position& pos) {
  const KindSets white =
      kindSets(pos.WhiteKing, pos.WhiteRookQueens, pos.WhiteBishopQueens, pos.WhiteKnights, pos.WhitePawns);
  const KindSets black =
      kindSets(pos.BlackKing, pos.BlackRookQueens, pos.BlackBishopQueens, pos.BlackKnights, pos.BlackPawns);
  int whiteMaterial = 0, blackMaterial = 0, squareScore = 0;
  for (int kind = WKING; kind <= WPAWN; ++kind) {
    for (Bitboard set = white.byKind[kind]; set; set &= set - 1) {
      whiteMaterial += KindValue[kind];
      squareScore += pieceSquareTable[6 + kind][__builtin_ctzll(set)];
    }
    for (Bitboard set = black.byKind[kind]; set; set &= set - 1) {
      blackMaterial += KindValue[kind];
      squareScore -= pieceSquareTable[6 - kind][__builtin_ctzll(set)];
    }
  }
  pos.whiteMaterial = static_cast<std::uint16_t>(whiteMaterial);
  pos.blackMaterial = static_cast<std::uint16_t>(blackMaterial);
  pos.squareScore = static_cast<std::int16_t>(squareScore);
}

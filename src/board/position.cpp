/*
 * Writes whole position records: the standard start, any numbered Chess960 start, or an empty
 * board. The board array and the piece sets are filled separately and must agree, since nothing
 * here derives one from the other. The Chess960 setup begins from the standard one and replaces
 * only what the back rank changes. Material and square sums are computed last, from the piece sets
 * alone, so those must be complete by then.
 */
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
  // Clears a3 to h6, so a record that already held a game can be reused.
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
  // Bits 0, 3 and 7 are a1, d1 and h1; d1 is set again in the bishop set 0x2C, which is what marks
  // it as the queen.
  pos.WhiteRookQueens = 0x0000000000000089ull;
  pos.BlackRookQueens = 0x8900000000000000ull;
  pos.WhiteBishopQueens = 0x000000000000002Cull;
  pos.BlackBishopQueens = 0x2C00000000000000ull;
  pos.whiteKingSquare = E1;
  pos.blackKingSquare = E8;
  pos.sideToMove = White;
  // 0 can mean none because no double step passes over a1.
  pos.epSquare = 0;
  pos.castleRights = WhiteShort | WhiteLong | BlackShort | BlackLong;
  pos.variant = Variant::Standard;
  std::memset(pos.castlingRook, 0, sizeof pos.castlingRook);
  pos.castlingBonus = 0;
  sumPieceValues(pos);
}

// With the king squares left stale, code that places pieces afterwards must set them itself;
// sumPieceValues does not.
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
  std::memset(pos.castlingRook, 0, sizeof pos.castlingRook);
  pos.castlingBonus = 0;
  pos.whiteMaterial = pos.blackMaterial = 0;
  pos.squareScore = 0;
}

// Reads the number as digits of base 4, 4, 6 and 10 (4 * 4 * 6 * 10 = 960). For 518: 2 puts a
// bishop on f, 1 the other on c, 2 the queen on d, and pair 5, {1, 3}, the knights on b and g; a,
// e and h take rook, king, rook.
void chess960BackRank(int number, std::int8_t backRank[8]) {
  // The bishops on squares of both colours, the queen on one of the six
  // files left, the knights on two of the five left (the ten pairs in
  // order), and rook, king, rook on the last three, left to right.
  static constexpr int KnightPairs[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                             {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  // emptyFile recognises a free file by its 0, so old contents must go first.
  for (int file = 0; file < 8; ++file) backRank[file] = 0;
  backRank[2 * (number % 4) + 1] = WBISHOP;
  number /= 4;
  backRank[2 * (number % 4)] = WBISHOP;
  number /= 4;
  // The n-th file still empty.
  auto emptyFile = [&](int n) {
    // n counts down on empty files only, as && skips the decrement on occupied ones.
    for (int file = 0; file < 8; ++file)
      if (backRank[file] == 0 && n-- == 0) return file;
    return 0;
  };
  backRank[emptyFile(number % 6)] = WQUEEN;
  number /= 6;
  // Both files are found before either knight is placed; otherwise the second index would count
  // one file too few and, for 518, give h instead of g.
  const int first = emptyFile(KnightPairs[number % 10][0]), second = emptyFile(KnightPairs[number % 10][1]);
  backRank[first] = backRank[second] = WKNIGHT;
  // Taking the leftmost free file three times keeps the king between its rooks.
  backRank[emptyFile(0)] = WROOK;
  backRank[emptyFile(0)] = WKING;
  backRank[emptyFile(0)] = WROOK;
}

void setChess960StartPosition(Position& pos, int number) {
  std::int8_t backRank[8];
  chess960BackRank(number, backRank);
  setStartPosition(pos);
  // The pawn and whole-colour sets stay valid, as the back rank is still full; these sets are
  // rebuilt with |= and must start empty.
  pos.WhiteKing = pos.BlackKing = 0;
  pos.WhiteKnights = pos.BlackKnights = 0;
  pos.WhiteRookQueens = pos.BlackRookQueens = 0;
  pos.WhiteBishopQueens = pos.BlackBishopQueens = 0;
  int rooks = 0;
  for (int file = 0; file < 8; ++file) {
    const int code = backRank[file];
    const Bitboard white = Bitboard{1} << (A1 + file), black = Bitboard{1} << (A8 + file);
    pos.board[A1 + file] = static_cast<std::int8_t>(code);
    pos.board[A8 + file] = static_cast<std::int8_t>(-code);
    if (code == WKING) {
      pos.WhiteKing = white, pos.BlackKing = black;
      pos.whiteKingSquare = static_cast<std::uint8_t>(A1 + file);
      pos.blackKingSquare = static_cast<std::uint8_t>(A8 + file);
    }
    if (code == WKNIGHT) pos.WhiteKnights |= white, pos.BlackKnights |= black;
    if (code == WROOK || code == WQUEEN) pos.WhiteRookQueens |= white, pos.BlackRookQueens |= black;
    if (code == WBISHOP || code == WQUEEN) pos.WhiteBishopQueens |= white, pos.BlackBishopQueens |= black;
    if (code == WROOK) {
      // The first rook met is the long right's (a-file side), the second the short's.
      const bool kingSide = rooks++ == 1;
      pos.castlingRook[castlingRight(White, kingSide)] = static_cast<std::uint8_t>(A1 + file);
      pos.castlingRook[castlingRight(Black, kingSide)] = static_cast<std::uint8_t>(A8 + file);
    }
  }
  // Must follow setStartPosition, which writes Standard.
  pos.variant = Variant::Chess960;
  // Summed again because the pieces now stand on other files than when setStartPosition summed
  // them.
  sumPieceValues(pos);
}

namespace {

// The piece sets of one colour by kind, queens apart from rooks and bishops.
struct KindSets {
  // Indexed by piece kind, 1 to 6; entry 0 stays empty.
  Bitboard byKind[7];
};

// The initialiser order must match the piece codes, king 1 to pawn 6. From the start position,
// 0x89 & 0x2C leaves 0x08 as queens, 0x81 as rooks and 0x24 as bishops.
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
    // Each pass drops the lowest set bit, so the loop runs once per piece.
    for (Bitboard set = white.byKind[kind]; set; set &= set - 1) {
      whiteMaterial += KindValue[kind];
      // Table rows are piece code + 6: White uses 7 to 12, Black 5 down to 0.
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

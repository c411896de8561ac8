/*
 * Builds the piece-square and material tables at compile time. Six diagrams become one row per
 * piece code, and that table is then re-indexed by the move word's 4-bit piece field with Black's
 * values negated. Making a move can therefore update the running square score by plain lookups,
 * without branching on colour.
 */
#include "board/material.h"

#include "board/types.h"

namespace {

using Table = std::array<std::int8_t, 64>;

// Every diagram below is seen from White, rank 8 first, as printed: the entry
// for square sq is row-major element sq ^ 56.
// clang-format off
constexpr Table KnightDiagram = {
  -7, -5, -5, -5, -5, -5, -5, -7,
  -5, -1,  0,  0,  0,  0, -1, -5,
  -5,  0,  3,  3,  3,  3,  0, -5,
  -5,  0,  3,  5,  5,  3,  0, -5,
  -5,  0,  3,  5,  5,  3,  0, -5,
  -5,  0,  3,  3,  3,  3,  0, -5,
  -5, -1,  0,  0,  0,  0, -1, -5,
  -7, -5, -5, -5, -5, -5, -5, -7,
};

// Not symmetric left to right: f1, c4 and f4.
constexpr Table BishopDiagram = {
  -9, -5, -5, -5, -5, -5, -5, -9,
  -5,  0,  0,  0,  0,  0,  0, -5,
  -5,  0,  3,  3,  3,  3,  0, -5,
  -5,  3,  3,  5,  5,  3,  3, -5,
  -5,  0,  8,  5,  5,  7,  0, -5,
  -5,  0,  3,  3,  3,  3,  0, -5,
  -5,  0,  0,  0,  0,  0,  0, -5,
  -9, -5, -5, -5, -5, -7, -5, -9,
};

constexpr Table RookDiagram = {
   0,  0,  1,  2,  2,  1,  0,  0,
   3,  3,  4,  5,  5,  4,  3,  3,
   0,  0,  1,  2,  2,  1,  0,  0,
   0,  0,  1,  2,  2,  1,  0,  0,
  -1,  0,  1,  2,  2,  1,  0, -1,
  -1,  0,  1,  2,  2,  1,  0, -1,
  -1,  0,  1,  2,  2,  1,  0, -1,
   0,  0,  1,  2,  2,  1,  0,  0,
};

constexpr Table QueenDiagram = {
  -2,  0,  0,  0,  0,  0,  0, -2,
   0,  0,  0,  0,  0,  0,  0,  0,
   0,  0,  1,  2,  2,  1,  0,  0,
   0,  0,  2,  4,  4,  2,  0,  0,
   0,  0,  2,  4,  4,  2,  0,  0,
   0,  0,  1,  2,  2,  1,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
  -2,  0,  0,  1,  0,  0,  0, -2,
};

// From e1, reaching c1 or g1 gains 2, d1 or f1 loses 2, and stepping up to the second rank loses
// 4.
constexpr Table KingDiagram = {
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -8, -8, -8, -8, -8, -8, -8, -8,
  -4, -4, -4, -4, -4, -4, -4, -4,
   0,  2,  2, -2,  0, -2,  2,  1,
};

// A pawn on d2 or e2 counts -5 and gains nothing by a single step; e2 to e4 gains 4 - (-5) = 9.
constexpr Table PawnDiagram = {
   0,  0,  0,  0,  0,  0,  0,  0,
   5,  6,  7, 10, 10,  7,  6,  5,
   4,  4,  6,  8,  8,  6,  4,  4,
   3,  3,  5,  6,  6,  5,  3,  3,
   1,  2,  3,  4,  4,  3,  2,  1,
   1,  1,  2, -5, -5,  2,  1,  1,
   0,  0,  0, -5, -5,  0,  0,  0,
   0,  0,  0,  0,  0,  0,  0,  0,
};

// clang-format on

// White reads the diagram at sq ^ 56 (fromDiagram); Black, mirrored, reads it at sq.

constexpr PieceSquareTable buildPieceSquareTable() {
  // White's bishop on f1 (square 5) reads element 5 ^ 56 = 61, and Black's on f8 (square 61) reads
  // element 61 directly: both get -7. Row 6, the empty square, keeps its initial zeros.
  PieceSquareTable t{};
  const Table* diagrams[7] = {nullptr,        &KingDiagram,   &QueenDiagram, &RookDiagram,
                              &BishopDiagram, &KnightDiagram, &PawnDiagram};
  for (int kind = 1; kind <= 6; ++kind) {
    t[6 + kind] = fromDiagram(*diagrams[kind]);
    t[6 - kind] = *diagrams[kind];
  }
  // These two must follow the loop, which would overwrite them; the diagrams alone give -5 and 2.
  t[6 + BKNIGHT][H6] = -6;
  t[6 + BKING][C8] = 1;
  return t;
}

constexpr SignedSquareTable buildSquareScoreByField(const PieceSquareTable& table) {
  SignedSquareTable t{};
  // Code -5 reads row 1 and lands in field 11, where its -6 on h6 becomes +6, a gain for White.
  // Fields 7 to 9 match no code and stay zero.
  for (int code = -6; code <= 6; ++code)
    for (int sq = 0; sq < 64; ++sq)
      t[code & 0xF][sq] = static_cast<std::int8_t>(code < 0 ? -table[6 + code][sq] : table[6 + code][sq]);
  return t;
}

constexpr std::array<std::uint16_t, 16> buildMaterialByField() {
  std::array<std::uint16_t, 16> t{};
  // Material stays positive for both colours, since each side has its own sum.
  for (int code = -6; code <= 6; ++code) t[code & 0xF] = static_cast<std::uint16_t>(KindValue[pieceKind(code)]);
  return t;
}

}  // namespace

// The header's extern declarations give these three external linkage; constexpr alone would make
// them local. The first must precede the second, which is computed from it.
constexpr PieceSquareTable pieceSquareTable = buildPieceSquareTable();
constexpr SignedSquareTable squareScoreByField = buildSquareScoreByField(pieceSquareTable);
constexpr std::array<std::uint16_t, 16> materialByField = buildMaterialByField();

static_assert(pieceSquareTable[6 + BKNIGHT][H3] == -5 && pieceSquareTable[6 + WKNIGHT][H3] == -5);
// White's bishop entry is -5 on both c1 and f8, so a diagram read flipped in either direction
// fails to compile.
static_assert(pieceSquareTable[6 + WBISHOP][F1] == -7 && pieceSquareTable[6 + BBISHOP][F8] == -7);
static_assert(pieceSquareTable[6 + WKING][C1] == 2 && pieceSquareTable[6 + WPAWN][E4] == 4);
static_assert(squareScoreByField[BKNIGHT & 0xF][H6] == 6 && materialByField[BQUEEN & 0xF] == QueenValue);

/*
 * Builds the evaluation's square tables at compile time from diagrams laid out as a board is
 * printed. The builders bring a diagram into square order, spread the piece diagrams over the
 * piece rows, and derive the rank sums and bit planes that let a whole pawn set be scored at once.
 * The definitions near the end stand in order of dependence: a table comes before those computed
 * from it. The closing assertions check known squares, so that a wrong flip stops the build.
 */
#include "eval/psqt.h"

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

// Black's c8 does not follow the c1 entry here: buildPieceSquareTable overrides it.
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

// The entries run from -5 to 10, exactly the span of 16 values that four bit planes can hold. A
// wider range stops the build in buildBitPlanes.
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

// Both outer ranks must stay zero, since the evaluation adds the rank sums over ranks 2 to 7
// without looking at the others.
constexpr Table PassedPawnDiagram = {
   0,  0,  0,  0,  0,  0,  0,  0,
  27, 30, 32, 35, 35, 32, 30, 27,
  27, 30, 32, 35, 35, 32, 30, 27,
  15, 18, 20, 22, 22, 20, 18, 15,
  13, 15, 16, 18, 18, 16, 15, 13,
  10, 10, 11, 12, 12, 11, 10, 10,
  10, 10, 11, 12, 12, 11, 10, 10,
   0,  0,  0,  0,  0,  0,  0,  0,
};

// c7 is 40 where c2 is 35.
constexpr Table KingEndgameDiagram = {
  70, 60, 55, 50, 50, 55, 60, 70,
  60, 40, 40, 30, 30, 35, 40, 60,
  55, 35, 15, 10, 10, 15, 35, 55,
  50, 30, 10,  0,  0, 10, 30, 50,
  50, 30, 10,  0,  0, 10, 30, 50,
  55, 35, 15, 10, 10, 15, 35, 55,
  60, 40, 35, 30, 30, 35, 40, 60,
  70, 60, 55, 50, 50, 55, 60, 70,
};
// clang-format on

// White reads the diagram at sq ^ 56; Black, mirrored, reads it at sq.
constexpr Table forWhite(const Table& diagram) {
  Table t{};
  // Flipping the rank bits sends a1 (0) to element 56, the first of the bottom row, and h8 (63) to
  // element 7.
  for (int sq = 0; sq < 64; ++sq) t[sq] = diagram[sq ^ 56];
  return t;
}

using PaddedTable = std::array<std::int8_t, PastLastSquare + 1>;

constexpr PaddedTable padded(const Table& table) {
  PaddedTable t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = table[sq];
  return t;
}

constexpr std::array<PaddedTable, 13> buildPieceSquareTable() {
  std::array<PaddedTable, 13> t{};
  // The place in this list is the piece's code without its colour, from king 1 to pawn 6. Slot 0
  // stands for no piece, and the loop skips it.
  const Table* diagrams[7] = {nullptr, &KingDiagram, &QueenDiagram, &RookDiagram,
                              &BishopDiagram, &KnightDiagram, &PawnDiagram};
  for (int kind = 1; kind <= 6; ++kind) {
    t[6 + kind] = padded(forWhite(*diagrams[kind]));
    // Black reads the diagram unflipped: e8 (60) takes element 60, which is the printed e1.
    t[6 - kind] = padded(*diagrams[kind]);
  }
  // These exceptions must come after the loop, which assigns whole rows and would overwrite them.
  // The diagrams alone give -5 on h6 and 2 on c8.
  t[6 + BKNIGHT][H6] = -6;
  t[6 + BKING][C8] = 1;
  return t;
}

// Bit f of the index stands for file f: in row 5 of the passed-pawn sums, byte 0x03 gives 27 + 30
// = 57. The full byte gives 248 there, too much for the int8_t of the square tables.
constexpr RankSums buildRankSums(const Table& table) {
  RankSums t{};
  for (int rank = 0; rank < 8; ++rank)
    for (int files = 0; files < 256; ++files) {
      int sum = 0;
      for (int file = 0; file < 8; ++file)
        if (files >> file & 1) sum += table[rank * 8 + file];
      t[rank][files] = static_cast<std::int16_t>(sum);
    }
  return t;
}

constexpr BitPlanes buildBitPlanes(const PaddedTable& table) {
  BitPlanes planes{};
  // The offset is the lowest entry negated, or 0 when none is negative, so that no biased entry
  // falls below zero.
  for (int sq = 0; sq < 64; ++sq) planes.offset = table[sq] < -planes.offset ? -table[sq] : planes.offset;
  for (int sq = 0; sq < 64; ++sq) {
    const int biased = table[sq] + planes.offset;
    if (biased >= 16) throw "table too wide for four planes";
    // White's pawn entry on e4 is 4, which offset 5 turns into 9, so planes 0 and 3 hold the
    // square (1 + 8).
    for (int b = 0; b < 4; ++b)
      if (biased >> b & 1) planes.plane[b] |= 1ull << sq;
  }
  return planes;
}

constexpr std::array<Bitboard, 64> buildFileMask() {
  std::array<Bitboard, 64> t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = 0x0101010101010101ull << (sq & 7);
  return t;
}

}  // namespace

// The extern declarations in psqt.h give these constants external linkage; without that include,
// constexpr would keep them local to this source file.
constexpr std::array<PaddedTable, 13> pieceSquareTable = buildPieceSquareTable();
constexpr Table PassedPawnBonus = forWhite(PassedPawnDiagram);
constexpr Table KingEndgameTable = forWhite(KingEndgameDiagram);
constexpr BitPlanes whitePawnPlanes = buildBitPlanes(pieceSquareTable[6 + WPAWN]);
constexpr BitPlanes blackPawnPlanes = buildBitPlanes(pieceSquareTable[6 + BPAWN]);
constexpr RankSums passedRankBonus = buildRankSums(PassedPawnBonus);
constexpr std::array<Bitboard, 64> fileMask = buildFileMask();

// White's h3 is the mirror of Black's h6 and must keep the diagram's -5, untouched by the
// exception.
static_assert(pieceSquareTable[6 + BKNIGHT][H3] == -5 && pieceSquareTable[6 + WKNIGHT][H3] == -5);
static_assert(pieceSquareTable[6 + WBISHOP][F1] == -7 && pieceSquareTable[6 + BBISHOP][F8] == -7);
static_assert(pieceSquareTable[6 + WKING][C1] == 2 && pieceSquareTable[6 + WPAWN][E4] == 4);
static_assert(whitePawnPlanes.offset == 5 && blackPawnPlanes.offset == 5);
static_assert(passedRankBonus[5][0xFF] == 2 * (27 + 30 + 32 + 35));
static_assert(KingEndgameTable[C7] == 40 && KingEndgameTable[C2] == 35);

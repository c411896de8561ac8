#include "board/tables.h"

Bitboard squareMask[64];
Bitboard squareClearMask[64];
Bitboard kingAttacks[64];
Bitboard knightAttacks[64];
Bitboard whitePawnAttacks[64];
Bitboard blackPawnAttacks[64];
Bitboard rayNorth[64];
Bitboard raySouth[64];
Bitboard rayEast[64];
Bitboard rayWest[64];
Bitboard rayNorthEast[64];
Bitboard rayNorthWest[64];
Bitboard raySouthEast[64];
Bitboard raySouthWest[64];
Bitboard diagonalLine[64];
Bitboard antiDiagonalLine[64];
Bitboard rankLine[64];
Bitboard fileLine[64];
Bitboard rookLines[64];
Bitboard bishopLines[64];
Bitboard whitePassedPawnMask[64];
Bitboard blackPassedPawnMask[64];
std::uint8_t lineAttacks[8][256];
std::uint8_t popCount8[256];
std::uint8_t lowBit8[256];
Bitboard diagonalMaskEx[64];
Bitboard antiDiagonalMaskEx[64];
Bitboard fillUpAttacks[8][64];
Bitboard aFileAttacks[8][64];

// clang-format off
// lowest square of the a1-h8 diagonal through each square
const std::uint8_t diagStart[64] = {
   0,  1,  2,  3,  4,  5,  6,  7,  // rank 1
   8,  0,  1,  2,  3,  4,  5,  6,  // rank 2
  16,  8,  0,  1,  2,  3,  4,  5,  // rank 3
  24, 16,  8,  0,  1,  2,  3,  4,  // rank 4
  32, 24, 16,  8,  0,  1,  2,  3,  // rank 5
  40, 32, 24, 16,  8,  0,  1,  2,  // rank 6
  48, 40, 32, 24, 16,  8,  0,  1,  // rank 7
  56, 48, 40, 32, 24, 16,  8,  0,  // rank 8
};

// squares on that diagonal
const std::uint8_t diagLength[64] = {
   8,  7,  6,  5,  4,  3,  2,  1,  // rank 1
   7,  8,  7,  6,  5,  4,  3,  2,  // rank 2
   6,  7,  8,  7,  6,  5,  4,  3,  // rank 3
   5,  6,  7,  8,  7,  6,  5,  4,  // rank 4
   4,  5,  6,  7,  8,  7,  6,  5,  // rank 5
   3,  4,  5,  6,  7,  8,  7,  6,  // rank 6
   2,  3,  4,  5,  6,  7,  8,  7,  // rank 7
   1,  2,  3,  4,  5,  6,  7,  8,  // rank 8
};

// bit of the square in the diagonal's occupancy byte
const std::uint8_t diagIndex[64] = {
   7,  6,  5,  4,  3,  2,  1,  0,  // rank 1
   6,  6,  5,  4,  3,  2,  1,  0,  // rank 2
   5,  5,  5,  4,  3,  2,  1,  0,  // rank 3
   4,  4,  4,  4,  3,  2,  1,  0,  // rank 4
   3,  3,  3,  3,  3,  2,  1,  0,  // rank 5
   2,  2,  2,  2,  2,  2,  1,  0,  // rank 6
   1,  1,  1,  1,  1,  1,  1,  0,  // rank 7
   0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
};

// lowest square of the h1-a8 anti-diagonal through each square
const std::uint8_t antiDiagStart[64] = {
   0,  1,  2,  3,  4,  5,  6,  7,  // rank 1
   1,  2,  3,  4,  5,  6,  7, 15,  // rank 2
   2,  3,  4,  5,  6,  7, 15, 23,  // rank 3
   3,  4,  5,  6,  7, 15, 23, 31,  // rank 4
   4,  5,  6,  7, 15, 23, 31, 39,  // rank 5
   5,  6,  7, 15, 23, 31, 39, 47,  // rank 6
   6,  7, 15, 23, 31, 39, 47, 55,  // rank 7
   7, 15, 23, 31, 39, 47, 55, 63,  // rank 8
};

// squares on that anti-diagonal
const std::uint8_t antiDiagLength[64] = {
   1,  2,  3,  4,  5,  6,  7,  8,  // rank 1
   2,  3,  4,  5,  6,  7,  8,  7,  // rank 2
   3,  4,  5,  6,  7,  8,  7,  6,  // rank 3
   4,  5,  6,  7,  8,  7,  6,  5,  // rank 4
   5,  6,  7,  8,  7,  6,  5,  4,  // rank 5
   6,  7,  8,  7,  6,  5,  4,  3,  // rank 6
   7,  8,  7,  6,  5,  4,  3,  2,  // rank 7
   8,  7,  6,  5,  4,  3,  2,  1,  // rank 8
};

// bit of the square in the anti-diagonal's occupancy byte
const std::uint8_t antiDiagIndex[64] = {
   0,  1,  2,  3,  4,  5,  6,  7,  // rank 1
   0,  1,  2,  3,  4,  5,  6,  6,  // rank 2
   0,  1,  2,  3,  4,  5,  5,  5,  // rank 3
   0,  1,  2,  3,  4,  4,  4,  4,  // rank 4
   0,  1,  2,  3,  3,  3,  3,  3,  // rank 5
   0,  1,  2,  2,  2,  2,  2,  2,  // rank 6
   0,  1,  1,  1,  1,  1,  1,  1,  // rank 7
   0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
};
// clang-format on

namespace {

bool onBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

Bitboard leaperAttacks(int square, const int (*steps)[2], int count) {
  Bitboard set = 0;
  for (int i = 0; i < count; ++i) {
    int rank = rankOf(square) + steps[i][0], file = fileOf(square) + steps[i][1];
    if (onBoard(rank, file)) set |= squareMask[rank * 8 + file];
  }
  return set;
}

Bitboard ray(int square, int rankStep, int fileStep) {
  Bitboard set = squareMask[square];
  for (int rank = rankOf(square) + rankStep, file = fileOf(square) + fileStep; onBoard(rank, file);
       rank += rankStep, file += fileStep)
    set |= squareMask[rank * 8 + file];
  return set;
}

void buildLineAttacks() {
  for (int p = 0; p < 8; ++p)
    for (int occupancy = 1; occupancy < 256; ++occupancy) {
      std::uint8_t attacks = 0;
      for (int k = p - 1; k >= 0; --k) {
        attacks |= 1 << k;
        if (occupancy & (1 << k)) break;
      }
      for (int k = p + 1; k < 8; ++k) {
        attacks |= 1 << k;
        if (occupancy & (1 << k)) break;
      }
      lineAttacks[p][occupancy] = attacks;
    }
}

// The slider lookups index their tables by the six inner squares of a line;
// the two end squares are reached whether occupied or not.
void buildSliderLookups() {
  for (int p = 0; p < 8; ++p)
    for (int inner = 0; inner < 64; ++inner) {
      std::uint8_t attacks = lineAttacks[p][(inner << 1) | 0x81];
      fillUpAttacks[p][inner] = attacks * FileA;
      // The file occupancy arrives with rank 6 - i in bit i; a rank-r slider
      // sits at rank bit r of a line whose bit k is rank k.
      int rankOccupancy = 0x81;
      for (int i = 0; i < 6; ++i)
        if (inner & (1 << i)) rankOccupancy |= 1 << (6 - i);
      std::uint8_t fileAttacks = lineAttacks[p][rankOccupancy];
      Bitboard onFileA = 0;
      for (int rank = 0; rank < 8; ++rank)
        if (fileAttacks & (1 << rank)) onFileA |= squareMask[rank * 8];
      aFileAttacks[p][inner] = onFileA;
    }
  for (int square = 0; square < 64; ++square) {
    diagonalMaskEx[square] = diagonalLine[square] & squareClearMask[square];
    antiDiagonalMaskEx[square] = antiDiagonalLine[square] & squareClearMask[square];
  }
}

void fillTables() {
  static constexpr int kingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
  static constexpr int knightSteps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};

  for (int square = 0; square < 64; ++square) {
    squareMask[square] = 1ull << square;
    squareClearMask[square] = ~squareMask[square];
  }
  for (int square = 0; square < 64; ++square) {
    kingAttacks[square] = leaperAttacks(square, kingSteps, 8);
    knightAttacks[square] = leaperAttacks(square, knightSteps, 8);
  }
  for (int square = 0; square < 64; ++square) {
    static constexpr int whiteSteps[2][2] = {{1, -1}, {1, 1}};
    static constexpr int blackSteps[2][2] = {{-1, -1}, {-1, 1}};
    whitePawnAttacks[square] = leaperAttacks(square, whiteSteps, 2);
    blackPawnAttacks[square] = leaperAttacks(square, blackSteps, 2);
  }
  buildLineAttacks();
  for (int i = 0; i < 256; ++i) {
    int count = 0;
    for (int bits = i; bits; bits &= bits - 1) ++count;
    popCount8[i] = static_cast<std::uint8_t>(count);
    lowBit8[i] = 0;
    for (int k = 0; k < 8 && i; ++k)
      if (i & (1 << k)) {
        lowBit8[i] = static_cast<std::uint8_t>(k);
        break;
      }
  }
  for (int square = 0; square < 64; ++square) {
    int rank = rankOf(square), file = fileOf(square);
    Bitboard files = 0;
    for (int f = file - 1; f <= file + 1; ++f)
      if (f >= 0 && f < 8) files |= FileA << f;
    Bitboard white = 0, black = 0;
    if (rank >= 1 && rank <= 5)
      for (int r = rank + 1; r <= 6; ++r) white |= (Rank1 << (8 * r)) & files;
    if (rank >= 2 && rank <= 6)
      for (int r = 1; r <= rank - 1; ++r) black |= (Rank1 << (8 * r)) & files;
    whitePassedPawnMask[square] = white;
    blackPassedPawnMask[square] = black;
  }
  for (int square = 0; square < 64; ++square) {
    rayNorth[square] = ray(square, 1, 0);
    raySouth[square] = ray(square, -1, 0);
    rayEast[square] = ray(square, 0, 1);
    rayWest[square] = ray(square, 0, -1);
    rayNorthEast[square] = ray(square, 1, 1);
    rayNorthWest[square] = ray(square, 1, -1);
    raySouthEast[square] = ray(square, -1, 1);
    raySouthWest[square] = ray(square, -1, -1);
  }
  for (int square = 0; square < 64; ++square) {
    diagonalLine[square] = raySouthWest[square] | rayNorthEast[square];
    antiDiagonalLine[square] = rayNorthWest[square] | raySouthEast[square];
    rankLine[square] = rayEast[square] | rayWest[square];
    fileLine[square] = rayNorth[square] | raySouth[square];
    rookLines[square] = rankLine[square] | fileLine[square];
    bishopLines[square] = diagonalLine[square] | antiDiagonalLine[square];
  }
  buildSliderLookups();
}

}  // namespace

// The tables are filled once per process, however many engines start (and
// from whichever threads).
void buildTables() {
  static const bool built = (fillTables(), true);
  (void)built;
}

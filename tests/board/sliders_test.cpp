#include "board/sliders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The squares a slider on `square` reaches stepping in both directions
// (rankStep, fileStep) and back, up to and including the first occupied one;
// nothing at all when no square of the line, the slider's own included, is
// occupied.
Bitboard walkLine(Bitboard occupied, int square, int rankStep, int fileStep) {
  Bitboard reached = 0, line = squareMask[square];
  for (int sign : {1, -1}) {
    bool blocked = false;
    for (int r = rankOf(square) + sign * rankStep, f = fileOf(square) + sign * fileStep;
         r >= 0 && r < 8 && f >= 0 && f < 8; r += sign * rankStep, f += sign * fileStep) {
      const Bitboard mask = 1ull << (r * 8 + f);
      line |= mask;
      if (!blocked) reached |= mask;
      if (occupied & mask) blocked = true;
    }
  }
  return (occupied & line) ? reached : 0;
}

struct Direction {
  const char* name;
  Bitboard (*attacks)(Bitboard, int);
  Bitboard (*lookup)(Bitboard, int);  // the generators' variant, for an occupied slider square
  int rankStep, fileStep;
};

const Direction directions[] = {
    {"rank", rankAttacks, rankLookup, 0, 1},
    {"file", fileAttacks, fileLookup, 1, 0},
    {"diagonal", diagonalAttacks, diagonalLookup, 1, 1},
    {"anti-diagonal", antiDiagonalAttacks, antiDiagonalLookup, 1, -1},
};

TEST(Sliders, MatchStepwiseWalkForRandomOccupancies) {
  std::mt19937_64 rng(2024);
  for (int round = 0; round < 400; ++round) {
    // Dense, medium and sparse boards.
    Bitboard occupied = rng();
    if (round % 3 > 0) occupied &= rng();
    if (round % 3 > 1) occupied &= rng();
    for (int square = 0; square < 64; ++square) {
      const Bitboard with = occupied | squareMask[square], without = occupied & squareClearMask[square];
      for (const Direction& d : directions) {
        const Bitboard expected = walkLine(with, square, d.rankStep, d.fileStep);
        ASSERT_EQ(d.attacks(with, square), expected) << d.name << " square " << square << " occupancy " << with;
        ASSERT_EQ(d.lookup(with, square), expected) << d.name << " square " << square << " occupancy " << with;
        ASSERT_EQ(d.attacks(without, square), walkLine(without, square, d.rankStep, d.fileStep))
            << d.name << " square " << square << " occupancy " << without;
      }
    }
  }
}

TEST(Sliders, EmptyLineGivesNothing) {
  for (int square = 0; square < 64; ++square)
    for (const Direction& d : directions) {
      const Bitboard line = walkLine(squareMask[square], square, d.rankStep, d.fileStep) | squareMask[square];
      EXPECT_EQ(d.attacks(~line, square), 0u) << d.name << " square " << square;
      EXPECT_EQ(d.attacks(0, square), 0u) << d.name << " square " << square;
    }
}

TEST(Sliders, Examples) {
  const Bitboard rookAndPawn = squareMask[A1] | squareMask[A4];
  EXPECT_EQ(fileAttacks(rookAndPawn, A1), squareMask[A2] | squareMask[A3] | squareMask[A4]);
  EXPECT_EQ(rankAttacks(rookAndPawn, A1), Rank1 & ~squareMask[A1]);

  const Bitboard lone = squareMask[H8];
  EXPECT_EQ(diagonalAttacks(lone, H8), diagonalLine[A1] & ~squareMask[H8]);
  EXPECT_EQ(antiDiagonalAttacks(lone, H8), 0u);
  EXPECT_EQ(fileAttacks(lone, H8), FileH & ~squareMask[H8]);

  // Short lines never wrap onto the next rank: g1 sees h2 along its
  // diagonal, and b1 sees only a2 along its anti-diagonal.
  EXPECT_EQ(diagonalAttacks(squareMask[G1], G1), squareMask[H2]);
  EXPECT_EQ(antiDiagonalAttacks(squareMask[B1] | squareMask[H2], B1), squareMask[A2]);
  EXPECT_EQ(antiDiagonalAttacks(~0ull, H2), squareMask[G3]);
}

}  // namespace

/*
 * Checks the lookup tables and bit helpers against small hand-worked examples and against rules
 * recomputed for whole tables. Squares are numbered rank * 8 + file with a1 as 0, so a rank is one
 * byte of a bitboard and the tests can use plain shifts. Two helpers work as a pair on the step
 * tables: one rejects squares that should not be there, and the total count reveals those that are
 * absent. Later tests rely on the same line geometry for rays, diagonal indices and passed-pawn
 * masks.
 */
#include "board/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <random>

namespace {

// Builds an expected set independently of squareMask, which is itself under test. Numbers must lie
// in 0 to 63, and a repeated square counts once.
Bitboard squares(std::initializer_list<int> list) {
  Bitboard set = 0;
  for (int square : list) set |= 1ull << square;
  return set;
}

// Adds up the set sizes of all 64 entries. Together with expectOnlySteps this pins a table: with
// no wrong target possible, the right total means none is missing.
int sumOfCounts(const Bitboard (&table)[64]) {
  int sum = 0;
  for (Bitboard entry : table) sum += popCount(entry);
  return sum;
}

// Every member of each entry lies one of the given steps away from the
// square; a step that wraps across the a- or h-file fails this.
void expectOnlySteps(const Bitboard (&table)[64], std::initializer_list<std::pair<int, int>> steps) {
  for (int square = 0; square < 64; ++square)
    for (Bitboard set = table[square]; set; set = clearLowest(set)) {
      const int to = lowestBit(set);
      const int dr = rankOf(to) - rankOf(square), df = fileOf(to) - fileOf(square);
      bool found = false;
      // Rank and file differences are compared separately, since a wrapped step can have the right
      // square distance: h1 to a2 is +1 like an east step, but gives dr 1 and df -7.
      for (auto [r, f] : steps) found |= r == dr && f == df;
      EXPECT_TRUE(found) << "square " << square << " reaches " << to;
    }
}

TEST(Tables, SingleSquareMasks) {
  for (int square = 0; square < 64; ++square) {
    EXPECT_EQ(squareMask[square], 1ull << square);
    EXPECT_EQ(squareClearMask[square], ~(1ull << square));
  }
}

TEST(Tables, LeaperAttacks) {
  EXPECT_EQ(knightAttacks[A1], squares({B3, C2}));
  EXPECT_EQ(knightAttacks[H8], squares({G6, F7}));
  EXPECT_EQ(knightAttacks[E4], squares({D2, F2, C3, G3, C5, G5, D6, F6}));
  EXPECT_EQ(kingAttacks[A1], squares({B1, A2, B2}));
  EXPECT_EQ(kingAttacks[H5], squares({G4, H4, G5, G6, H6}));
  // The king total is 4 corners with 3 targets, 24 edge squares with 5 and 36 inner squares with
  // 8: 12 + 120 + 288 = 420.
  EXPECT_EQ(sumOfCounts(knightAttacks), 336);
  EXPECT_EQ(sumOfCounts(kingAttacks), 420);
  expectOnlySteps(knightAttacks, {{1, 2}, {1, -2}, {-1, 2}, {-1, -2}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1}});
  expectOnlySteps(kingAttacks, {{1, 1}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}});
}

TEST(Tables, PawnAttacks) {
  EXPECT_EQ(whitePawnAttacks[A2], squares({B3}));
  EXPECT_EQ(whitePawnAttacks[H2], squares({G3}));
  EXPECT_EQ(whitePawnAttacks[E4], squares({D5, F5}));
  EXPECT_EQ(blackPawnAttacks[E4], squares({D3, F3}));
  EXPECT_EQ(blackPawnAttacks[A7], squares({B6}));
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ(whitePawnAttacks[A8 + file], 0u);
    EXPECT_EQ(blackPawnAttacks[A1 + file], 0u);
  }
  // Seven ranks have a rank ahead, each with 2 edge files of one target and 6 files of two: 7 * 14
  // = 98. White's table is filled for the first rank too.
  EXPECT_EQ(sumOfCounts(whitePawnAttacks), 98);
  expectOnlySteps(whitePawnAttacks, {{1, 1}, {1, -1}});
  expectOnlySteps(blackPawnAttacks, {{-1, 1}, {-1, -1}});
  // The attack tests read the tables backwards: a white pawn on s attacks t
  // exactly when a black pawn on t would attack s.
  for (int s = 0; s < 64; ++s)
    for (int t = 0; t < 64; ++t)
      EXPECT_EQ((whitePawnAttacks[s] >> t) & 1, (blackPawnAttacks[t] >> s) & 1) << s << " " << t;
}

TEST(Tables, Rays) {
  EXPECT_EQ(rayEast[H1], squares({H1}));
  EXPECT_EQ(rayNorthWest[A1], squares({A1}));
  EXPECT_EQ(diagonalLine[A8], squares({A8}));
  EXPECT_EQ(rayNorth[E4], squares({E4, E5, E6, E7, E8}));
  EXPECT_EQ(raySouthWest[D3], squares({D3, C2, B1}));
  EXPECT_EQ(raySouthEast[C3], squares({C3, D2, E1}));
  EXPECT_EQ(antiDiagonalLine[B2], squares({A3, B2, C1}));
  for (int s = 0; s < 64; ++s) {
    const int r = rankOf(s), f = fileOf(s);
    SCOPED_TRACE(s);
    // The order must match that of lengths below, as the loop pairs the two arrays by index.
    const Bitboard all[] = {rayNorth[s],     raySouth[s],     rayEast[s],      rayWest[s],
                            rayNorthEast[s], rayNorthWest[s], raySouthEast[s], raySouthWest[s]};
    // Lengths include the origin square. From e4 (r 3, f 4) north has 5 squares and east 4, and
    // north-east stops at the nearer edge, min(5, 4) = 4: e4, f5, g6, h7.
    const int lengths[] = {8 - r,
                           r + 1,
                           8 - f,
                           f + 1,
                           std::min(8 - r, 8 - f),
                           std::min(8 - r, f + 1),
                           std::min(r + 1, 8 - f),
                           std::min(r + 1, f + 1)};
    for (int i = 0; i < 8; ++i) {
      EXPECT_TRUE(all[i] & squareMask[s]) << "ray " << i << " holds its origin";
      EXPECT_EQ(popCount(all[i]), lengths[i]) << "ray " << i;
    }
    EXPECT_EQ(rayNorth[s] | raySouth[s], FileA << f);
    EXPECT_EQ(rayEast[s] | rayWest[s], Rank1 << (8 * r));
    EXPECT_EQ(diagonalLine[s], raySouthWest[s] | rayNorthEast[s]);
    EXPECT_EQ(antiDiagonalLine[s], rayNorthWest[s] | raySouthEast[s]);
    // The diagonal rays keep to their line: r - f is constant on a diagonal,
    // r + f on an anti-diagonal.
    for (Bitboard b = diagonalLine[s]; b; b = clearLowest(b))
      EXPECT_EQ(rankOf(lowestBit(b)) - fileOf(lowestBit(b)), r - f);
    // For b2 the sum stays 2 along a3, b2 and c1.
    for (Bitboard b = antiDiagonalLine[s]; b; b = clearLowest(b))
      EXPECT_EQ(rankOf(lowestBit(b)) + fileOf(lowestBit(b)), r + f);
  }
}

TEST(Tables, DiagonalGeometry) {
  EXPECT_EQ(diagStart[B2], A1);
  EXPECT_EQ(diagLength[B2], 8);
  EXPECT_EQ(diagIndex[B2], 6);
  EXPECT_EQ(antiDiagStart[A2], B1);
  EXPECT_EQ(antiDiagLength[A2], 2);
  EXPECT_EQ(antiDiagIndex[A2], 0);
  EXPECT_EQ(antiDiagStart[B8], H2);
  // The stored tables describe the built lines: start is the lowest square,
  // length the square count, and the index runs backwards from the start.
  for (int s = 0; s < 64; ++s) {
    // The index is derived twice, from rank and file and from the distance to the start, where a
    // diagonal step adds 9 and an anti-diagonal step 7. For b2: 7 - max(1, 1) = 6, and 8 - 1 - (9
    // - 0) / 9 = 6.
    const int r = rankOf(s), f = fileOf(s);
    SCOPED_TRACE(s);
    EXPECT_EQ(diagStart[s], lowestBit(diagonalLine[s]));
    EXPECT_EQ(diagLength[s], popCount(diagonalLine[s]));
    EXPECT_EQ(diagIndex[s], 7 - std::max(r, f));
    EXPECT_EQ(diagIndex[s], diagLength[s] - 1 - (s - diagStart[s]) / 9);
    EXPECT_EQ(antiDiagStart[s], lowestBit(antiDiagonalLine[s]));
    EXPECT_EQ(antiDiagLength[s], popCount(antiDiagonalLine[s]));
    EXPECT_EQ(antiDiagIndex[s], antiDiagLength[s] - 1 - (s - antiDiagStart[s]) / 7);
    // Anti-diagonals up to a8-h1 end on the a-file, so the file counts from that end; longer ones
    // end on the eighth rank. For b8, r + f is 8 and the index is 7 - 7 = 0.
    EXPECT_EQ(antiDiagIndex[s], r + f <= 7 ? f : 7 - r);
  }
}

TEST(Tables, LineAttacks) {
  // The first index is the slider's place on the line, the second the occupancy byte. A slider on
  // bit 3 with blockers on bits 0 and 4 reaches bits 0, 1, 2 and 4, blockers included: 0x07 + 0x10
  // = 0x17.
  EXPECT_EQ(lineAttacks[3][0x11], 0x17);
  EXPECT_EQ(lineAttacks[0][0x01], 0xFE);
  EXPECT_EQ(lineAttacks[7][0x01], 0x7F);
  EXPECT_EQ(lineAttacks[4][0xFF], 0x28);
  for (int p = 0; p < 8; ++p) {
    // An empty occupancy gives no attacks, though a byte with only the slider's bit gives the
    // whole open line.
    EXPECT_EQ(lineAttacks[p][0], 0) << p;
    for (int o = 1; o < 256; ++o) {
      EXPECT_EQ(lineAttacks[p][o] & (1 << p), 0) << p << " " << o;
      // Whether the slider's own bit is set does not matter.
      if (o != (1 << p)) {
        EXPECT_EQ(lineAttacks[p][o], lineAttacks[p][o ^ (1 << p)]) << p << " " << o;
      }
    }
  }
}

TEST(Tables, PassedPawnMasks) {
  const Bitboard dToF = FileA << 3 | FileA << 4 | FileA << 5;
  EXPECT_EQ(whitePassedPawnMask[E2], dToF & (Rank3 | Rank3 << 8 | Rank3 << 16 | Rank6 | Rank7));
  // Three files by the five ranks 3 to 7. The last rank is left out, since no pawn can stand
  // there.
  EXPECT_EQ(popCount(whitePassedPawnMask[E2]), 15);
  EXPECT_EQ(whitePassedPawnMask[E7], 0u);
  EXPECT_EQ(whitePassedPawnMask[A6], squares({A7, B7}));
  EXPECT_EQ(blackPassedPawnMask[E7], dToF & (Rank2 | Rank3 | Rank3 << 8 | Rank3 << 16 | Rank6));
  EXPECT_EQ(blackPassedPawnMask[E2], 0u);
  EXPECT_EQ(blackPassedPawnMask[H3], squares({G2, H2}));
  // The mirror check works because a byte swap reverses the ranks and keeps the files, and s ^ 56
  // does the same to a square: e2 (12) becomes e7 (52).
  for (int s = 0; s < 64; ++s) {
    const int r = rankOf(s);
    if (r == 0 || r >= 6) {
      EXPECT_EQ(whitePassedPawnMask[s], 0u) << s;
    }
    if (r <= 1 || r == 7) {
      EXPECT_EQ(blackPassedPawnMask[s], 0u) << s;
    }
    EXPECT_EQ(whitePassedPawnMask[s] & (Rank1 | Rank8), 0u) << s;
    // The two colours mirror each other across the middle of the board.
    EXPECT_EQ(__builtin_bswap64(whitePassedPawnMask[s]), blackPassedPawnMask[s ^ 56]) << s;
  }
}

TEST(BitUtilities, ByteTables) {
  // Starts at 1 because __builtin_ctz is undefined for 0.
  for (int i = 1; i < 256; ++i) {
    EXPECT_EQ(popCount8[i], __builtin_popcount(i)) << i;
    EXPECT_EQ(lowBit8[i], __builtin_ctz(i)) << i;
  }
  EXPECT_EQ(popCount8[0], 0);
}

TEST(BitUtilities, LowestBitAndPopCount) {
  // An empty board gives 255, outside the range of squares, so callers can tell it from a1.
  EXPECT_EQ(lowestBit(0), 255);
  EXPECT_EQ(lowestBit(squareMask[H8]), 63);
  EXPECT_EQ(lowestBit(squareMask[A1] | squareMask[H8]), 0);
  EXPECT_EQ(popCount(0x000000000000FFFFull), 16);
  EXPECT_EQ(popCount(0), 0);
  EXPECT_EQ(popCount(~0ull), 64);
  // The hardware instructions must agree with the byte-table definition.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; ++i) {
    // Combining two or three random words leaves about a quarter or an eighth of the bits set, so
    // empty bytes occur often.
    Bitboard b = rng() & rng() & (i % 2 ? ~0ull : rng());
    int count = 0, lowest = 255;
    // Going from the high byte down lets the lowest non-empty byte write last. With bits 9 and 40
    // set, byte 5 stores 40 and byte 1 then stores 1 + 8 = 9.
    for (int byte = 7; byte >= 0; --byte) {
      const int value = static_cast<int>((b >> (8 * byte)) & 0xFF);
      count += popCount8[value];
      if (value) lowest = lowBit8[value] + 8 * byte;
    }
    EXPECT_EQ(popCount(b), count) << b;
    EXPECT_EQ(lowestBit(b), lowest) << b;
  }
}

}  // namespace

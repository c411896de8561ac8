/*
 * Checks inCheck and isAttacked against a slow reference that reads only the board array, against
 * positions with a known answer, and on a record whose king-square fields are changed by hand. The
 * reference uses no bitboards or attack tables. Random games supply legal positions and random
 * placements stranger ones; both go through expectAttackTestsAgree, which compares every square
 * for both colours.
 */
#include "board/attacks.h"

#include <gtest/gtest.h>

#include "board/board_checks.h"

namespace {

// Attack test by looking at the board array alone: every piece of `side`
// is asked whether its move rule reaches `square`.
bool attackedOnBoard(const Position& pos, int square, int side) {
  // Black's piece codes are the negated white ones, so sign turns a kind into the code of `side`.
  // It also gives the pawn direction: for Black attacking e4, r - sign is the fifth rank, with d5
  // and f5.
  const int sign = side == White ? 1 : -1;
  const int r = rankOf(square), f = fileOf(square);
  auto pieceAt = [&pos](int rank, int file) {
    // 99 is no piece code, so steps off the board match nothing in the tests below.
    return rank >= 0 && rank < 8 && file >= 0 && file < 8 ? pos.board[rank * 8 + file] : 99;
  };
  // A pawn of `side` attacks from one rank behind, on a neighbouring file.
  if (pieceAt(r - sign, f - 1) == sign * WPAWN || pieceAt(r - sign, f + 1) == sign * WPAWN) return true;
  for (int dr = -2; dr <= 2; ++dr)
    for (int df = -2; df <= 2; ++df) {
      if (std::abs(dr) + std::abs(df) == 3 && pieceAt(r + dr, f + df) == sign * WKNIGHT) return true;
      if (std::max(std::abs(dr), std::abs(df)) == 1 && pieceAt(r + dr, f + df) == sign * WKING) return true;
    }
  const int steps[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int d = 0; d < 8; ++d) {
    const int slider = d < 4 ? WROOK : WBISHOP;
    // Only the edge or the first piece met ends the walk. The slider test precedes the blocker
    // test, so that first piece attacks if it moves along this line and blocks otherwise.
    for (int rr = r + steps[d][0], ff = f + steps[d][1];; rr += steps[d][0], ff += steps[d][1]) {
      const int code = pieceAt(rr, ff);
      if (code == 99) break;
      if (code == sign * slider || code == sign * WQUEEN) return true;
      if (code != 0) break;
    }
  }
  return false;
}

// A failed ASSERT leaves only this function, so callers test HasFatalFailure to stop at the first
// bad position.
void expectAttackTestsAgree(const Position& pos) {
  for (int side : {White, Black}) {
    const int king = side == White ? pos.whiteKingSquare : pos.blackKingSquare;
    ASSERT_EQ(inCheck(pos, side), isAttacked(pos, king, 1 - side)) << "side " << side << "\n" << boardDisagreement(pos);
  }
  // Occupied squares are compared too, so a piece guarded by its own side must count as attacked
  // by that side.
  for (int square = 0; square < 64; ++square)
    for (int side : {White, Black})
      ASSERT_EQ(isAttacked(pos, square, side), attackedOnBoard(pos, square, side))
          << "square " << square << " side " << side;
}

TEST(Attacks, AgreeOverRandomGames) {
  for (const Position& pos : randomGamePositions(11, 3000)) {
    expectAttackTestsAgree(pos);
    if (HasFatalFailure()) return;
  }
}

TEST(Attacks, AgreeOverRandomPlacements) {
  std::mt19937 rng(5);
  for (int i = 0; i < 3000; ++i) {
    // The limit runs from 6 to 29 pieces besides the kings, for both open and crowded lines.
    const Position pos = randomPlacement(rng, 6 + i % 24);
    expectAttackTestsAgree(pos);
    if (HasFatalFailure()) return;
  }
}

// `side` owns the king looked at and need not be to move: the own-pawn case asks about White with
// Black to move.
struct CheckCase {
  const char* fen;
  int side;
  bool check;
  const char* why;
};

TEST(Attacks, CheckExamples) {
  const CheckCase cases[] = {
      {"4k3/8/8/4p3/4K3/8/8/8 w - - 0 1", White, false, "pawn straight ahead"},
      {"4k3/8/8/8/4K3/3p4/8/8 w - - 0 1", White, false, "pawn behind"},
      {"4k3/8/8/3p4/4K3/8/8/8 w - - 0 1", White, true, "pawn on d5"},
      {"4k3/8/8/5p2/4K3/8/8/8 w - - 0 1", White, true, "pawn on f5"},
      {"4k3/8/8/8/4K3/5P2/8/8 b - - 0 1", White, false, "own pawn"},
      {"8/8/8/8/3k4/4P3/8/4K3 b - - 0 1", Black, true, "white pawn below the black king"},
      {"8/8/8/4P3/3k4/8/8/4K3 b - - 0 1", Black, false, "white pawn above the black king"},
      {"4r1k1/8/8/8/4P3/8/8/4K3 w - - 0 1", White, false, "rook behind an own piece"},
      {"4r1k1/8/8/8/4p3/8/8/4K3 w - - 0 1", White, false, "rook behind an enemy piece"},
      {"4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", White, true, "rook on an open file"},
      {"6k1/8/8/8/8/8/8/r3K3 w - - 0 1", White, true, "rook on the rank"},
      {"6k1/8/8/8/8/8/5b2/4K3 w - - 0 1", White, true, "adjacent bishop"},
      {"6k1/8/8/8/8/8/4r3/4K3 w - - 0 1", White, true, "adjacent rook"},
      {"6k1/8/8/8/8/8/3r4/4K3 w - - 0 1", White, false, "rook one diagonal step away"},
      {"6k1/8/8/8/8/8/3q4/4K3 w - - 0 1", White, true, "adjacent queen on the diagonal"},
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", White, true, "adjacent king"},
      {"6k1/8/8/8/8/5n2/8/4K3 w - - 0 1", White, true, "knight"},
      {"6k1/8/8/b7/8/8/8/4K3 w - - 0 1", White, true, "distant bishop"},
      {"6k1/8/8/b7/1N6/8/8/4K3 w - - 0 1", White, false, "bishop blocked"},
      {"7k/8/8/8/8/8/8/B3K3 b - - 0 1", Black, true, "bishop along the long diagonal"},
      {"7k/8/8/8/8/8/8/Q3K3 b - - 0 1", Black, true, "queen along the long diagonal"},
      {"7k/8/8/8/8/8/8/R3K3 b - - 0 1", Black, false, "rook off its lines"},
  };
  for (const CheckCase& c : cases) {
    const Position pos = positionFromFen(c.fen);
    EXPECT_EQ(inCheck(pos, c.side), c.check) << c.why << ": " << c.fen;
    const int king = c.side == White ? pos.whiteKingSquare : pos.blackKingSquare;
    EXPECT_EQ(isAttacked(pos, king, 1 - c.side), c.check) << c.why << ": " << c.fen;
  }
}

TEST(Attacks, EmptySquareOnTheRookLine) {
  EXPECT_TRUE(isAttacked(positionFromFen("6k1/8/8/8/8/8/8/r3K3 w - - 0 1"), C1, Black));
  EXPECT_FALSE(isAttacked(positionFromFen("6k1/8/8/8/8/8/8/rN2K3 w - - 0 1"), C1, Black));
  EXPECT_FALSE(isAttacked(positionFromFen("6k1/8/8/8/8/8/8/rn2K3 w - - 0 1"), C1, Black));
  // An occupant does not shield its own square: the rook guards the knight on b1, though that
  // knight hides c1.
  EXPECT_TRUE(isAttacked(positionFromFen("6k1/8/8/8/8/8/8/rn2K3 w - - 0 1"), B1, Black));
}

TEST(Attacks, InCheckGoesByTheKingSquareField) {
  // The king bitboard says e1, the field says d2, which the rook on d8 sees.
  Position pos = positionFromFen("3r2k1/8/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_FALSE(inCheck(pos, White));
  pos.whiteKingSquare = D2;
  EXPECT_TRUE(inCheck(pos, White));
  // The field names an empty square whose file holds nothing else.
  pos.whiteKingSquare = C2;
  EXPECT_FALSE(inCheck(pos, White));
  // d1 touches both e1 of the king bitboard and c2 of the white field, and White has no other
  // piece to give check.
  pos.blackKingSquare = D1;  // next to the white king
  EXPECT_TRUE(inCheck(pos, Black));
}

}  // namespace

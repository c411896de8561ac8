#include "board/position.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/board_checks.h"
#include "board/validate.h"
#include "notation/movetext.h"

namespace {

TEST(PositionTest, StartPositionIsTheInitialPosition) {
  Position pos = positionFromFen("8/8/8/3k4/8/8/8/4K3 b - - 37 80");
  pos.castlingBonus = 35;
  setStartPosition(pos);
  EXPECT_EQ(boardDisagreement(pos), "");
  EXPECT_TRUE(sameRecord(pos, positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")));
  EXPECT_EQ(pos.castleRights, 15);
  EXPECT_EQ(pos.fiftyCounter, 0);
  EXPECT_EQ(pos.castlingBonus, 0);
  EXPECT_EQ(pos.whiteMaterial, 8 * 100 + 2 * 315 + 2 * 325 + 2 * 500 + 900);
  EXPECT_EQ(pos.blackMaterial, pos.whiteMaterial);
  EXPECT_EQ(pos.squareScore, 0) << "Black's tables mirror White's but for squares no piece stands on";
}

// The sums count what the piece sets hold: each kind at its value, a queen
// (in both slider sets) once, every king of a set-up at its square.
TEST(PositionTest, SumsOfPieceValues) {
  Position pos = positionFromFen("4k3/8/8/8/8/8/8/Q3K1N1 w - - 0 1");
  EXPECT_EQ(pos.whiteMaterial, 900 + 315);
  EXPECT_EQ(pos.blackMaterial, 0);
  EXPECT_EQ(pos.squareScore, -2 + 0 - 5 - 0);  // queen a1, king e1, knight g1; Black's king e8
  pos.WhiteKing |= squareMask[H8];             // a second White king, as edit mode may leave one
  pos.WhiteKnights = 0;
  sumPieceValues(pos);
  EXPECT_EQ(pos.whiteMaterial, 900);
  EXPECT_EQ(pos.squareScore, -2 + 0 - 8 - 0);  // the king on h8 is worth -8
}

TEST(PositionTest, InitialBoardArray) {
  Position pos{};
  setInitialBoard(pos);
  const std::int8_t backRank[8] = {WROOK, WKNIGHT, WBISHOP, WQUEEN, WKING, WBISHOP, WKNIGHT, WROOK};
  for (int file = 0; file < 8; ++file) {
    EXPECT_EQ(pos.board[A1 + file], backRank[file]);
    EXPECT_EQ(pos.board[A2 + file], WPAWN);
    EXPECT_EQ(pos.board[A7 + file], BPAWN);
    EXPECT_EQ(pos.board[A8 + file], -backRank[file]);
    for (int rank = 2; rank < 6; ++rank) EXPECT_EQ(pos.board[rank * 8 + file], 0);
  }
  EXPECT_EQ(pos.WhitePieces, 0u) << "only the board array is written";
}

TEST(PositionTest, ClearKeepsKingSquaresAndFiftyCounter) {
  Position pos = positionFromFen("r3k2r/8/8/3pP3/8/8/8/R2K3R w kq d6 23 40");
  pos.castlingBonus = -35;
  clearPosition(pos);
  Position empty{};
  empty.whiteKingSquare = D1;
  empty.blackKingSquare = E8;
  empty.fiftyCounter = 23;
  EXPECT_TRUE(sameRecord(pos, empty));
}

TEST(PositionTest, CopyTakesAMoveBack) {
  Position pos = positionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  for (Move move : legalMoves(pos)) {
    const Position saved = pos;
    playMove(pos, move);
    EXPECT_FALSE(sameRecord(pos, saved));
    pos = saved;
    EXPECT_TRUE(sameRecord(pos, saved)) << moveText(move);
  }
}

TEST(PositionTest, QueenLivesInBothSliderSets) {
  const Position pos = positionFromFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(pos.WhiteRookQueens, squareMask[D1]);
  EXPECT_EQ(pos.WhiteBishopQueens, squareMask[D1]);
  EXPECT_EQ(pos.WhiteRookQueens & ~pos.WhiteBishopQueens, 0u) << "no rooks";
  EXPECT_EQ(pos.WhiteBishopQueens & ~pos.WhiteRookQueens, 0u) << "no bishops";
}

// White's first rank as letters, a1 first.
std::string whiteBackRank(const Position& pos) {
  std::string rank;
  for (int file = 0; file < 8; ++file) rank += " KQRBNP"[pos.board[A1 + file]];
  return rank;
}

// The numbered start positions: the named ones, and what a copy of a few
// rows cannot fake: 960 different arrays, each sound, Black's the mirror of
// White's, the bishops on squares of both colours, the king between the two
// rooks its four rights name.
TEST(PositionTest, Chess960StartPositionsByNumber) {
  struct Case {
    int number;
    const char* backRank;
  };
  const Case cases[] = {{0, "BBQNNRKR"}, {1, "BQNBNRKR"}, {518, "RNBQKBNR"}, {959, "RKRNNQBB"}};
  for (const Case& c : cases) {
    Position pos;
    setChess960StartPosition(pos, c.number);
    EXPECT_EQ(whiteBackRank(pos), c.backRank) << c.number;
  }
  std::set<std::string> arrays;
  for (int number = 0; number < Chess960StartCount; ++number) {
    SCOPED_TRACE(number);
    Position pos;
    setChess960StartPosition(pos, number);
    ASSERT_EQ(positionFault(pos), nullptr);
    ASSERT_EQ(boardDisagreement(pos), "");
    arrays.insert(whiteBackRank(pos));
    EXPECT_EQ(pos.variant, Variant::Chess960);
    EXPECT_EQ(pos.castleRights, WhiteShort | WhiteLong | BlackShort | BlackLong);
    for (int file = 0; file < 8; ++file) EXPECT_EQ(pos.board[A8 + file], -pos.board[A1 + file]);
    const std::string rank = whiteBackRank(pos);
    EXPECT_NE(rank.find('B') % 2, rank.rfind('B') % 2);
    EXPECT_EQ(pos.castlingRook[0] + A8, pos.castlingRook[2]);
    EXPECT_EQ(pos.castlingRook[1] + A8, pos.castlingRook[3]);
    EXPECT_LT(pos.castlingRook[1], pos.whiteKingSquare);
    EXPECT_GT(pos.castlingRook[0], pos.whiteKingSquare);
    EXPECT_EQ(pos.whiteKingSquare + A8, pos.blackKingSquare);
  }
  EXPECT_EQ(arrays.size(), 960u);

  // Number 518 is the standard start, played by the Chess960 rules.
  Position standard, numbered;
  setStartPosition(standard);
  setChess960StartPosition(numbered, 518);
  const std::uint8_t corners[CastlingRightCount] = {H1, A1, H8, A8};
  for (int right = 0; right < CastlingRightCount; ++right) {
    EXPECT_EQ(numbered.castlingRook[right], corners[right]);
    numbered.castlingRook[right] = 0;
  }
  numbered.variant = Variant::Standard;
  EXPECT_TRUE(sameRecord(standard, numbered));

  // The same record as the FEN gives.
  setChess960StartPosition(numbered, 0);
  EXPECT_TRUE(sameRecord(
      numbered, positionFromFen("bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", Variant::Chess960)));
}

}  // namespace

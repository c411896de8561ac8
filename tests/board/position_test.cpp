#include "board/position.h"

#include <gtest/gtest.h>

#include "board/board_checks.h"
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

}  // namespace

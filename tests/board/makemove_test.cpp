#include "board/makemove.h"

#include <gtest/gtest.h>

#include "board/board_checks.h"
#include "board/validate.h"
#include "notation/movetext.h"

namespace {

// The word for a move text on a position, as the notation parser fills it in
// (a fifth letter chooses the promotion).
Move moveFor(const Position& pos, const char* text) { return completeMove(pos, textToMove(text)).move; }

struct MakeCase {
  const char* before;
  const char* move;
  const char* after;
  int castlingBonus;
};

TEST(MakeMoveTest, Examples) {
  const MakeCase cases[] = {
      // Pawn steps, the en-passant square and the fifty-move counter.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0},
      {"4k3/4p3/8/8/8/8/8/4K3 b - - 5 1", "e7e5", "4k3/8/8/4p3/8/8/8/4K3 w - e6 0 2", 0},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e7e6",
       "rnbqkbnr/pppp1ppp/4p3/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", 0},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 5 1", "g8f6",
       "rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 6 2", 0},
      {"4k3/8/3p4/8/4N3/8/8/4K3 w - d6 12 30", "e4d6", "4k3/8/3N4/8/8/8/8/4K3 b - - 0 30", 0},
      // Castling moves the rook, takes both rights of the side and scores.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1g1", "r3k2r/8/8/8/8/8/8/R4RK1 b kq - 4 1", 35},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 1", "e1c1", "r3k2r/8/8/8/8/8/8/2KR3R b kq - 4 1", 10},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1", "e8g8", "r4rk1/8/8/8/8/8/8/R3K2R w KQ - 4 2", -35},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 1", "e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ - 4 2", -10},
      // Rights lost by a king or rook move, and by a move ending on a corner.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1e2", "r3k2r/8/8/8/8/8/4K3/R6R b kq - 1 1", 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", "r3k2r/8/8/R7/8/8/8/4K2R b Kkq - 1 1", 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h5", "r3k3/8/8/7r/8/8/8/R3K2R w KQq - 1 2", 0},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", "r3k2R/8/8/8/8/8/8/R3K3 b Qq - 0 1", 0},
      {"r3k2r/6B1/8/8/8/8/8/R3K2R w KQkq - 0 1", "g7h8", "r3k2B/8/8/8/8/8/8/R3K2R b KQq - 0 1", 0},
      // Promotions of every kind, with and without a capture.
      {"4k3/P7/8/8/8/8/8/4K3 w - - 7 1", "a7a8q", "Q3k3/8/8/8/8/8/8/4K3 b - - 0 1", 0},
      {"r3k1r1/5P2/8/8/8/8/8/4K3 w - - 9 1", "f7g8n", "r3k1N1/8/8/8/8/8/8/4K3 b - - 0 1", 0},
      {"4k3/8/8/8/8/8/1p6/R3K2R b KQ - 0 1", "b2a1b", "4k3/8/8/8/8/8/8/b3K2R w K - 0 2", 0},
      {"4k3/8/8/8/8/8/6p1/4K3 b - - 0 1", "g2g1r", "4k3/8/8/8/8/8/8/4K1r1 w - - 0 2", 0},
      // En passant removes the pawn behind the target square.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1", 0},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", "4k3/8/8/8/8/4p3/8/4K3 w - - 0 2", 0},
      // A captured queen leaves both slider sets.
      {"4k3/8/8/3q4/8/8/8/3QK3 w - - 0 1", "d1d5", "4k3/8/8/3Q4/8/8/8/4K3 b - - 0 1", 0},
  };
  for (const MakeCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.move);
    Position pos = positionFromFen(c.before);
    Position expected = positionFromFen(c.after);
    expected.castlingBonus = c.castlingBonus;
    MoveCounters counters = {7, 41, 1000, nullptr};
    makeMove(pos, moveFor(pos, c.move), counters);
    EXPECT_TRUE(sameRecord(pos, expected));
    EXPECT_EQ(boardDisagreement(pos), "");
    EXPECT_EQ(pos.castlingBonus, c.castlingBonus);
    EXPECT_EQ(counters.ply, 8);
    EXPECT_EQ(counters.node, 42u);
    EXPECT_EQ(counters.nodeCountdown, 999);

    Position uncounted = positionFromFen(c.before);
    playMove(uncounted, moveFor(uncounted, c.move));
    EXPECT_TRUE(sameRecord(uncounted, pos)) << "the same move, counted or not";
  }
}

// Chess960 castling, the generated move written as the king taking its own
// rook, and the rights that follow their rooks' squares, not the corners.
TEST(MakeMoveTest, Chess960CastlingAndRights) {
  const MakeCase cases[] = {
      // The king stays on g1, the rook goes to f1.
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1h1", "1r4kr/8/8/8/8/8/8/1R3RK1 b hb - 1 1", 35},
      // Long castling from g1 with the rook from b1, and from the f-file.
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1b1", "1r4kr/8/8/8/8/8/8/2KR3R b hb - 1 1", 10},
      {"4k3/8/8/8/8/8/8/5RK1 w F - 0 1", "g1f1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1", 10},
      // The rook stays on f1, the king goes to g1.
      {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1", 35},
      // King and rook swap squares, short and long.
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1", 35},
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", "d1c1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1", 10},
      // King and rook side by side in the corner; the king stays on c1.
      {"4k3/8/8/8/8/8/8/RK6 w A - 0 1", "b1a1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1", 10},
      {"4k3/8/8/8/8/8/8/R1K5 w A - 0 1", "c1a1", "4k3/8/8/8/8/8/8/2KR4 b - - 1 1", 10},
      // Black, and the standard array by the Chess960 rules.
      {"r5k1/8/8/8/8/8/8/6K1 b a - 3 1", "g8a8", "2kr4/8/8/8/8/8/8/6K1 w - - 4 2", -10},
      {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "e1h1", "r3k2r/8/8/8/8/8/8/R4RK1 b ha - 1 1", 35},
      // Rights lost by a rook's move or capture, or a king's move from any file.
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", "g1g5", "1r2k1r1/8/8/6R1/8/8/8/1R2K3 b Bgb - 1 1", 0},
      {"1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1", "b1b8", "1R2k1r1/8/8/8/8/8/8/4K1R1 b Gg - 0 1", 0},
      {"1r1k2r1/8/8/8/8/8/8/1R1K2R1 w GBgb - 0 1", "d1d2", "1r1k2r1/8/8/8/8/8/3K4/1R4R1 b gb - 1 1", 0},
      // A piece leaving a corner or the e-file keeps them: no right stands for it.
      {"nr2k1rn/8/8/8/8/8/8/NR2KBRN w GBgb - 0 1", "h1f2", "nr2k1rn/8/8/8/8/8/5N2/NR2KBR1 b GBgb - 1 1", 0},
      {"nr1kb1rn/8/8/8/8/8/8/NR2KBRN b GBgb - 0 1", "e8f7", "nr1k2rn/5b2/8/8/8/8/8/NR2KBRN w GBgb - 1 2", 0},
  };
  for (const MakeCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " " + c.move);
    Position pos = positionFromFen(c.before, Variant::Chess960);
    Position expected = positionFromFen(c.after, Variant::Chess960);
    expected.castlingBonus = c.castlingBonus;
    Move move = NoMove;
    for (const Move legal : legalMoves(pos))
      if (moveText(legal) == c.move) move = legal;
    ASSERT_NE(move, NoMove) << "no legal move " << c.move;
    playMove(pos, move);
    EXPECT_TRUE(sameRecord(pos, expected));
    EXPECT_EQ(boardDisagreement(pos), "");
    EXPECT_EQ(pos.castlingBonus, c.castlingBonus);
    EXPECT_EQ(positionFault(pos), nullptr);
  }
}

TEST(MakeMoveTest, NullMoveIsLoggedAndMade) {
  Log log;
  log.file = std::tmpfile();
  MoveCounters counters = {0, 0, 1000, &log};
  Position pos = positionFromFen("r3k2r/8/8/8/4P3/8/8/R3K2R b KQkq e3 4 1");
  makeMove(pos, 0, counters);  // the all-zero word: a1 to a1, no piece
  EXPECT_TRUE(sameRecord(pos, positionFromFen("r3k2r/8/8/8/4P3/8/8/R3K2R w Kkq - 5 1")))
      << "the rook stays, a1's right goes, the side flips";
  makeMove(pos, encodeMove(White, E1, E1, WKING, 0), counters);
  EXPECT_EQ(pos.board[E1], WKING);
  EXPECT_EQ(pos.whiteKingSquare, E1);
  EXPECT_EQ(counters.node, 2u);

  std::rewind(log.file);
  char text[256] = {};
  const std::size_t length = std::fread(text, 1, sizeof text - 1, log.file);
  const std::string once = "\n------------------\nSiirr\xE4n nollasiirron!\n---------------\n";
  EXPECT_EQ(std::string(text, length), once + once);
  closeLog(log);

  MoveCounters silent = {0, 0, 1000, nullptr};
  makeMove(pos, 0, silent);  // without a log the move is made all the same
  EXPECT_EQ(silent.node, 1u);
}

// A set-up may leave a side two kings. A move of one of them keeps only that
// one in the king set, and the sums, like the evaluation, count what the sets
// hold.
TEST(MakeMoveTest, SumsFollowTheSetsWhenOneOfTwoKingsMoves) {
  Position pos = positionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  pos.board[A3] = WKING;
  pos.WhiteKing |= squareMask[A3];
  pos.WhitePieces |= squareMask[A3];
  sumPieceValues(pos);
  playMove(pos, encodeMove(White, E1, E2, WKING, 0));
  EXPECT_EQ(pos.WhiteKing, squareMask[E2]);
  Position summed = pos;
  sumPieceValues(summed);
  EXPECT_EQ(pos.squareScore, summed.squareScore);
  EXPECT_EQ(pos.whiteMaterial, summed.whiteMaterial);
}

// Every generated move of positions from random games keeps board and
// bitboards in agreement and follows the counter rules.
TEST(MakeMoveTest, InvariantsHoldAfterEveryGeneratedMove) {
  MoveList list;
  int made = 0;
  for (const Position& pos : randomGamePositions(3, 2500)) {
    const GeneratedMoves generated = generateMoves(pos, list);
    if (generated.kingCaptureFound) continue;
    for (const MoveEntry* e = list; e < generated.end; ++e) {
      Position child = pos;
      playMove(child, e->move);
      ++made;
      const Move m = e->move;
      const int piece = movePiece(m), from = moveFrom(m), to = moveTo(m);
      const std::string why = boardDisagreement(child);
      ASSERT_EQ(why, "") << moveText(m) << " from\n" << boardDisagreement(pos);
      ASSERT_EQ(child.sideToMove, 1 - pos.sideToMove);
      ASSERT_EQ(child.board[from], 0) << moveText(m);
      ASSERT_EQ(child.board[to], movePromotion(m) ? piece / WPAWN * 2 : piece) << moveText(m);
      const bool doubleStep = (piece == WPAWN || piece == BPAWN) && std::abs(to - from) == 16;
      ASSERT_EQ(child.epSquare, doubleStep ? (from + to) / 2 : 0) << moveText(m);
      const bool reset = moveCaptured(m) != 0 || piece == WPAWN || piece == BPAWN;
      ASSERT_EQ(child.fiftyCounter, reset ? 0 : pos.fiftyCounter + 1) << moveText(m);
      ASSERT_EQ(child.castleRights & ~pos.castleRights, 0) << "rights never come back";
    }
  }
  EXPECT_GT(made, 50000);
}

}  // namespace

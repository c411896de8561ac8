/*
 * Feeds sound and deliberately spoiled positions to positionFault, which answers null for a sound
 * position and a message otherwise. Positions from random games must give null. The tables build
 * each case from a FEN, let a small function damage it, and look for a word of the expected
 * message, so rewording a message can break a case. The last test plays a damaged move and expects
 * the process to die, in builds that check moves.
 */
#include "board/validate.h"

#include <gtest/gtest.h>

#include <string>

#include "board/board_checks.h"

namespace {

TEST(Validate, PositionsOfRandomGamesAreSound) {
  for (const Position& pos : randomGamePositions(41, 3000))
    ASSERT_EQ(positionFault(pos), nullptr) << boardDisagreement(pos);
}

TEST(Validate, EachFaultIsNamed) {
  struct Case {
    const char* fen;
    void (*spoil)(Position&);
    // Null means that the position must be found sound.
    const char* fault;  // a word of the message
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.WhitePieces = 0; }, "union"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.board[A1] = WQUEEN; }, "disagree"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.WhiteKnights |= squareMask[A1]; }, "two piece sets"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
       [](Position& p) {
         // The knight enters its piece set and its colour set together. With the first alone,
         // Black's colour set would no longer be the union of its piece sets, which is a different
         // fault.
         p.BlackKnights |= squareMask[A1];
         p.BlackPieces |= squareMask[A1];
       },
       "both colour sets"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.whiteKingSquare = D1; }, "king-square"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.castleRights |= WhiteShort; }, "rook"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.sideToMove = 2; }, "side"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.whiteMaterial = 0; }, "sums"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { ++p.squareScore; }, "sums"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position& p) { p.epSquare = E6; }, "en-passant"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", [](Position&) {}, nullptr},
      {"4k3/8/8/8/8/8/8/R2K4 w Q - 0 1", [](Position&) {}, "away from home"},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
       [](Position& p) {
         // Board, king set and colour set gain f1 together, so they still agree with each other
         // and the second king is the fault left to find.
         p.board[F1] = WKING;
         p.WhiteKing |= squareMask[F1];
         p.WhitePieces |= squareMask[F1];
       },
       "more than one king"},
      {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", [](Position&) {}, "rank"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", [](Position&) {}, nullptr},
      {"4k3/8/8/3p4/8/8/8/4K3 w - d3 0 1", [](Position&) {}, "en-passant"},
      // After a king capture: a side without a king is sound.
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",
       [](Position& p) {
         // The king is Black's sole piece here, so clearing both sets matches the emptied e8.
         p.board[E8] = 0;
         p.BlackKing = p.BlackPieces = 0;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    Position pos = positionFromFen(c.fen);
    c.spoil(pos);
    const char* fault = positionFault(pos);
    if (!c.fault) {
      EXPECT_EQ(fault, nullptr) << c.fen << ": " << fault;
    } else {
      // A null must stop the test here, because the next line builds a std::string from the
      // pointer.
      ASSERT_NE(fault, nullptr) << c.fen << " should have a fault with \"" << c.fault << "\"";
      EXPECT_NE(std::string(fault).find(c.fault), std::string::npos) << c.fen << ": " << fault << ", not " << c.fault;
    }
  }
}

// In Chess960 a right holds for the rook on its square, on the king's side
// the right names; the corners and e1 mean nothing there.
TEST(Validate, Chess960RightsNameTheirRooks) {
  struct Case {
    void (*spoil)(Position&);
    const char* fault;  // a word of the message
  };
  // White's king is on g1 with rooks on b1 and h1. Entry 0 belongs to White's short right: g1
  // holds the king and h8 a black rook, so neither will do, while b1 holds a white rook on the
  // queen's side. Entry 3 is Black's long right, and h8 lies on the king's side of g8.
  const Case cases[] = {
      {[](Position&) {}, nullptr},
      {[](Position& p) { p.castlingRook[0] = G1; }, "rook"},
      {[](Position& p) { p.castlingRook[0] = H8; }, "rook"},
      {[](Position& p) { p.castlingRook[0] = B1; }, "wrong side"},
      {[](Position& p) { p.castlingRook[3] = H8; }, "wrong side"},
      {[](Position& p) { p.variant = Variant::Standard; }, "away from home"},
      {[](Position& p) { p.variant = static_cast<Variant>(2); }, "variant"},
  };
  for (const Case& c : cases) {
    Position pos = positionFromFen("1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", Variant::Chess960);
    c.spoil(pos);
    const char* fault = positionFault(pos);
    if (!c.fault) {
      EXPECT_EQ(fault, nullptr) << fault;
    } else {
      ASSERT_NE(fault, nullptr) << "should have a fault with \"" << c.fault << "\"";
      EXPECT_NE(std::string(fault).find(c.fault), std::string::npos) << fault << ", not " << c.fault;
    }
  }
  // The king is on g2 and the FEN grants no rights. The right is set by hand with a real rook on
  // h1, which leaves the king's place as the fault.
  Position kingAway = positionFromFen("1r4kr/8/8/8/8/8/6K1/1R5R w - - 0 1", Variant::Chess960);
  kingAway.castleRights = WhiteShort;
  kingAway.castlingRook[0] = H1;
  EXPECT_NE(std::string(positionFault(kingAway)).find("away from home"), std::string::npos);
}

// Debug builds stop at a move that spoils a sound position.
TEST(Validate, DebugBuildsCheckEveryMove) {
  if (!CheckEveryMove) GTEST_SKIP() << "built without KAISLA_ASSERT";
  // This style runs the test afresh in a child process, so the death does not depend on threads of
  // the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Position pos = positionFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
  // A pawn word whose piece field names a knight: the board and the bitboards part.
  const Move spoiled = encodeMove(White, E2, E3, WKNIGHT, 0);
  EXPECT_DEATH(playMove(pos, spoiled), "unsound position");
}

}  // namespace

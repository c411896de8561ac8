#include "notation/fen.h"

#include <gtest/gtest.h>

#include "board/validate.h"
#include "support/fixtures.h"

namespace {

TEST(SetUpFromFen, RefusesWhatCannotBePlayedAndKeepsThePosition) {
  struct Case {
    const char* fen;
    const char* why;  // a word of the reason; null when accepted
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", nullptr},
      {"4k3/8/8/8/8/8/8/4K3 b - - 12 40", nullptr},
      {"8/8/8/8/8/8/8/8 w - - 0 1", "king"},
      {"4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "king"},
      {"4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "pawn"},
      {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn"},
      {"4k3/8/8/8/8/8/8/4R1K1 w - - 0 1", "check"},  // Black, not to move, is in check
      {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "side"},
      {"4k3/8/8/9/8/8/8/4K3 w - - 0 1", "letter"},
      {"4k3/8/8/8/8/8/8/4K3 w - - zero 1", "counters"},
      {"", "fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Position pos = positionFromFen("8/8/8/3k4/8/8/8/3K4 w - - 0 1");
    const Position before = pos;
    std::string error;
    const bool accepted = setUpFromFen(c.fen, pos, error);
    EXPECT_EQ(accepted, c.why == nullptr) << error;
    if (c.why) {
      EXPECT_NE(error.find(c.why), std::string::npos) << error;
      EXPECT_EQ(pos.whiteKingSquare, before.whiteKingSquare) << "the old position stays";
    } else {
      EXPECT_EQ(positionFault(pos), nullptr);
    }
  }
}

TEST(SetUpFromFen, DropsRightsAndEnPassantSquaresThatCannotBe) {
  struct Case {
    const char* fen;
    int castleRights, epSquare;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", WhiteShort | WhiteLong | BlackShort | BlackLong, 0},
      {"r3k3/8/8/8/8/8/8/4K2R w KQkq - 0 1", WhiteShort | BlackLong, 0},    // rooks gone
      {"r3k2r/8/8/8/8/8/8/R2K3R w KQkq - 0 1", BlackShort | BlackLong, 0},  // the white king moved
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 0, D6},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", 0, 0},   // no pawn stepped over d6
      {"4k3/8/8/3pP3/8/8/8/4K3 b - d6 0 1", 0, 0},  // the wrong side to move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Position pos;
    std::string error;
    ASSERT_TRUE(setUpFromFen(c.fen, pos, error)) << error;
    EXPECT_EQ(pos.castleRights, c.castleRights);
    EXPECT_EQ(pos.epSquare, c.epSquare);
    EXPECT_EQ(positionFault(pos), nullptr);
  }
}

// Chess960 castling fields: Shredder-FEN names every rook by its file,
// X-FEN writes K and Q for the outermost rook and a file for an inner one.
TEST(ParseFen, Chess960CastlingFields) {
  struct Case {
    const char* fen;
    int castleRights;
    int rooks[CastlingRightCount];  // castlingRook of each right held
    const char* why;
  };
  const Case cases[] = {
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", 15, {H1, F1, H8, F8}, "Shredder-FEN"},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1", 15, {H1, F1, H8, F8}, "X-FEN"},
      {"4k3/8/8/8/8/8/8/R3KR1R w KQ - 0 1", WhiteShort | WhiteLong, {H1, A1}, "K: the outermost of two rooks"},
      {"4k3/8/8/8/8/8/8/R3KR1R w FQ - 0 1", WhiteShort | WhiteLong, {F1, A1}, "F: the inner rook"},
      {"4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", WhiteLong, {0, B1}, "B: the inner rook on the long side"},
      {"rk2r3/8/8/8/8/8/8/4K3 b eq - 0 1", BlackShort | BlackLong, {0, 0, E8, A8}, "black letters"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w AHah - 0 1", 15, {H1, A1, H8, A8}, "letters in any order"},
      {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", 0, {}, "no rights"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.fen);
    Position pos;
    std::string error;
    ASSERT_TRUE(parseFen(c.fen, pos, error, Variant::Chess960)) << error;
    EXPECT_EQ(pos.variant, Variant::Chess960);
    EXPECT_EQ(pos.castleRights, c.castleRights);
    for (int right = 0; right < CastlingRightCount; ++right) {
      if (c.castleRights & (1 << right)) {
        EXPECT_EQ(pos.castlingRook[right], c.rooks[right]) << right;
      }
    }
    EXPECT_EQ(positionFault(pos), nullptr);
  }
}

// A right without its king on the first rank or without its rook: refused by
// the tools' reader, dropped from a GUI's FEN. Standard chess takes none of
// the file letters.
TEST(ParseFen, Chess960RightsThatCannotStand) {
  struct Case {
    const char* fen;
    const char* why;  // a word of parseFen's reason
    int rightsSetUp;  // the rights setUpFromFen keeps
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K3 w KQ - 0 1", "rook", WhiteLong},
      {"4k3/8/8/8/8/8/8/R3K2R w E - 0 1", "rook", 0},
      {"4k3/8/8/8/8/8/8/r3K2R w A - 0 1", "rook", 0},
      {"4k3/8/8/8/8/8/4K3/R6R w HA - 0 1", "king", 0},
      {"4k3/8/8/8/8/8/8/4KR1R w HF - 0 1", "two rooks", WhiteShort},
      {"4k3/8/8/8/8/8/8/4K2R w Hx - 0 1", "castling", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    Position pos;
    std::string error;
    EXPECT_FALSE(parseFen(c.fen, pos, error, Variant::Chess960));
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(setUpFromFen(c.fen, pos, error, Variant::Chess960), c.rightsSetUp >= 0);
    if (c.rightsSetUp >= 0) {
      EXPECT_EQ(pos.castleRights, c.rightsSetUp);
      EXPECT_EQ(positionFault(pos), nullptr);
    }
  }
  Position pos;
  std::string error;
  EXPECT_FALSE(parseFen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", pos, error));
  EXPECT_NE(error.find("castling"), std::string::npos) << error;
  ASSERT_TRUE(parseFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", pos, error)) << error;
  EXPECT_EQ(pos.variant, Variant::Standard);
}

// Written as read: every field, the counters included.
TEST(WriteFen, GivesBackTheFenItWasReadFrom) {
  for (const char* fen :
       {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b Kq - 3 17", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "8/8/8/8/4Pp2/8/8/k6K b - e3 0 60", "8/P7/8/8/8/8/1k5K/8 w - - 99 120"}) {
    Position pos = positionFromFen(fen);
    std::string text(fen);
    const int fullmove = std::stoi(text.substr(text.rfind(' ') + 1));
    EXPECT_EQ(writeFen(pos, fullmove), text);
  }
}

}  // namespace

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

#include "search/strong/see.h"

#include <gtest/gtest.h>

#include "notation/movetext.h"
#include "support/fixtures.h"

namespace {

struct ExchangeCase {
  const char* fen;
  const char* move;
  int expected;
};

// clang-format off
const ExchangeCase ExchangeCases[] = {
    // An undefended pawn; a defended one taken by a rook.
    {"1k1r4/1pp4p/p7/4p3/8/P5P1/1PP4P/2K1R3 w - - 0 1", "e1e5", 100},
    {"1k1r3q/1ppn3p/p4b2/4p3/8/P2N2P1/1PP1R1BP/2K1Q3 w - - 0 1", "d3e5", 100 - 320},
    // Equal trades, and a queen that must not take a defended pawn.
    {"4k3/8/2p5/8/8/4N3/8/4K3 w - - 0 1", "e3d5", -320},
    {"4k3/4p3/3p4/8/8/8/3Q4/4K3 w - - 0 1", "d2d6", 100 - 900},
    {"4k3/8/1n6/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 0},
    // A rook behind a rook joins the exchange (x-ray); the defender's too.
    {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100 - 500},
    {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},
    // Sliders behind a recapturing pawn and behind a queen join in.
    {"7k/5b2/4p3/3p4/8/2N5/8/3R2K1 w - - 0 1", "c3d5", 100 - 320},
    {"3r3k/3r4/8/3p4/8/2N5/3Q4/3R2K1 w - - 0 1", "c3d5", 100 - 320 + 500 - 900 + 500},
    // A pawn's reply that leaves the mover a knight short, for either colour.
    {"4k3/8/2p5/8/4P3/4N3/8/4K3 w - - 0 1", "e3d5", 100 - 320},
    {"4k3/8/4n3/4p3/8/2P5/8/4K3 b - - 0 1", "e6d4", 100 - 320},
    // En passant and a promotion that is taken back.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "e5d6", 100},
    {"3rk3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7c8q", -100},
    {"1n2k3/2P5/8/8/8/8/8/4K3 w - - 0 1", "c7b8q", 320 + 900 - 100},
    // A king may not capture on a defended square, nor recapture on one.
    {"4k3/8/8/8/8/8/3pq3/4K3 w - - 0 1", "e1d2", 100 - 20000},
    {"3r1k2/3r4/8/8/8/8/3P4/4K3 b - - 0 1", "d7d2", 100},
    {"5k2/3r4/8/8/8/8/3P4/4K3 b - - 0 1", "d7d2", 100 - 500},
};
// clang-format on

TEST(SeeTest, ExchangeValues) {
  for (const ExchangeCase& c : ExchangeCases) {
    const Position pos = positionFromFen(c.fen);
    const MoveEntry e = completeMove(pos, textToMove(c.move));
    ASSERT_NE(movePiece(e.move), 0) << c.fen << " " << c.move;
    EXPECT_TRUE(exchangeAtLeast(pos, e.move, c.expected)) << c.fen << " " << c.move;
    EXPECT_FALSE(exchangeAtLeast(pos, e.move, c.expected + 1)) << c.fen << " " << c.move;
  }
}

}  // namespace

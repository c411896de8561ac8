#include "rules/legality.h"

#include <gtest/gtest.h>

#include <random>

#include "board/board_checks.h"

namespace {

// The guarded trial must give the plain trial's answer and child for every
// generated move: a move the guard lets through untested that uncovers the
// king would make perft count an illegal leaf.
void expectGuardAgrees(const Position& pos) {
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  const KingGuard guard = guardKing(pos);
  for (const MoveEntry* e = list; e < generated.end; ++e) {
    Position plain, guarded;
    const bool legal = tryMove(pos, e->move, plain);
    const bool guardedLegal = pos.sideToMove == White ? tryMove<White>(pos, guard, e->move, guarded)
                                                      : tryMove<Black>(pos, guard, e->move, guarded);
    ASSERT_EQ(guardedLegal, legal) << moveText(e->move);
    ASSERT_TRUE(sameRecord(plain, guarded)) << moveText(e->move);
  }
}

TEST(LegalityTest, GuardedTrialAgreesInGames) {
  for (const Position& pos : randomGamePositions(20261215, 4000)) expectGuardAgrees(pos);
}

// Placements at random: the king to move in check or not, pieces on every
// line through it, sliders of both kinds behind each other. Placements that
// leave the other king in check cannot arise in play (its capture is no
// move to try), so they are drawn again.
TEST(LegalityTest, GuardedTrialAgreesInRandomPlacements) {
  std::mt19937 rng(7);
  for (int i = 0; i < 4000;) {
    const Position pos = randomPlacement(rng, 12 + i % 16);
    if (inCheck(pos, pos.sideToMove ^ 1)) continue;
    expectGuardAgrees(pos);
    ++i;
  }
}

// Where only the full test sees the danger: en passant emptying a square of
// a pin (the captured pawn's, even where the capturer stands off the line),
// a pinned piece leaving its line, a king stepping along a checking line,
// and a check that any move but the right one leaves standing.
TEST(LegalityTest, GuardedTrialAgreesOnPinsAndChecks) {
  for (const char* fen : {
           "8/8/8/K2pP2q/8/8/8/7k w - d6 0 1",      // exd6 uncovers the rank
           "8/8/8/K1pP3r/8/8/8/7k w - c6 0 1",      // dxc6 likewise, the pawns the other way round
           "8/5b2/8/3pP3/8/1K6/8/7k w - d6 0 1",    // exd6 uncovers the diagonal through d5 alone
           "7k/8/8/8/q7/8/2B5/3K4 w - - 0 1",       // the bishop is pinned on the diagonal
           "4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1",      // the knight is pinned on the file
           "4k3/8/8/8/8/8/8/r3K3 w - - 0 1",        // the king steps along the checking rank
           "4k3/8/8/b7/8/8/8/1N2K3 w - - 0 1",      // the bishop checks: a knight blocks or the king steps
           "r3k2r/8/8/8/8/8/8/R3K1R1 b Qkq - 0 1",  // castling next to a rook
       })
    expectGuardAgrees(positionFromFen(fen));
}

}  // namespace

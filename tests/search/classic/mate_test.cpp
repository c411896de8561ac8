// Forced mates in two and three moves, each with a single first move that
// mates soonest (checked with Stockfish at depth 22, three best lines: the
// second line mates later or not at all). The root must find that move and
// report a mate score.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "search/classic/root.h"
#include "search/state.h"
#include "support/fixtures.h"

namespace {

struct MateProblem {
  const char* name;
  const char* fen;
  const char* key;
  int moves;  // mate in
};

const MateProblem Problems[] = {
    {"Legal's mate", "rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq - 0 6", "c4f7", 2},
    {"Legal's mate with knights", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", "d5f6", 2},
    {"Anastasia's mate", "5r1k/4N1pp/p7/R7/4Q3/8/8/6K1 w - - 0 1", "e4h7", 2},
    {"Arabian mate after a quiet rook move", "7k/1p5p/5N2/8/8/8/8/R6K w - - 0 1", "a1g1", 2},
    {"Morphy's opera game", "4kb1r/p2n1ppp/4q3/4p1B1/4P3/1Q6/PPP2PPP/2KR4 w k - 0 16", "b3b8", 2},
    {"smothered mate", "5r1k/6pp/7N/8/2Q5/8/8/6K1 w - - 0 1", "c4g8", 2},
    {"Petrov trap, Black mates", "r1bBk2r/ppp2ppp/2p5/2b5/4n3/3P4/PPP2PPP/RN1QKB1R b KQkq - 0 7", "c5f2", 2},
    {"rook and king, corner", "8/8/8/8/8/5K2/R7/7k w - - 0 1", "f3g3", 2},
    {"rook and king, edge", "6k1/8/5K2/8/8/8/8/1R6 w - - 0 1", "b1h1", 2},
    {"Philidor's legacy", "r5k1/5Npp/8/8/8/1Q6/8/6K1 w - - 0 1", "f7h6", 3},
    {"king hunt, Black mates", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", "f8c5", 3},
    {"Reti-Tartakower 1910", "rnb1kb1r/pp3ppp/2p5/4q3/4n3/3Q4/PPPB1PPP/2KR1BNR w kq - 0 9", "d3d8", 3},
    {"rook and king, tempo move", "8/8/8/8/8/4K3/R7/6k1 w - - 0 1", "e3f3", 3},
};

TEST(Mates, RootFindsEveryKeyWithAMateScore) {
  const auto game = std::make_unique<GameRecord>();
  for (const MateProblem& problem : Problems) {
    const auto s = newSearchState();
    const auto c = newClassicSearch();
    Position pos = positionFromFen(problem.fen);
    resetGameRecord(*game, pos);
    s->limits.turnStart = readClock(s->limits.clock);
    s->limits.centisecondsPerMove = INT_MAX;  // the clock out of play
    // The mated side must be searched, not stood pat: 2N plies. One more,
    // because a key listed last at the root is not searched again in that
    // iteration, so it leads with its mate score only from the next.
    s->limits.maxDepth = 2 * problem.moves + 1;
    const MoveEntry best = searchRoot(*s, *c, pos, *game);
    EXPECT_EQ(moveText(best.move), problem.key) << problem.name;
    EXPECT_GT(entryScore(best), MateFound) << problem.name;
  }
}

}  // namespace

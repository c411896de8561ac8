#include "search/strong/search.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "eval/strong/tapered.h"
#include "movegen/generate.h"
#include "notation/fen.h"
#include "rules/legality.h"
#include "support/fixtures.h"

namespace {

struct Reports {
  std::vector<int> lines;  // which line of its depth, 1 for the best
  std::vector<int> depths;
  std::vector<int> scores;
  std::vector<std::string> firstMoves;
  int polls = 0;
  int stopAfterPolls = -1;  // the poll says stop from this poll on
};

void recordIteration(void* context, const IterationInfo& info) {
  auto& r = *static_cast<Reports*>(context);
  r.lines.push_back(info.multiPv);
  r.depths.push_back(info.depth);
  r.scores.push_back(info.value);
  r.firstMoves.push_back(info.pvLength > 0 ? moveText(info.pv[0]) : "");
}

bool pollStop(void* context) {
  auto& r = *static_cast<Reports*>(context);
  return r.stopAfterPolls >= 0 && ++r.polls > r.stopAfterPolls;
}

class Strong : public testing::Test {
 protected:
  void SetUp() override {
    setUpStrongSearch(*strong, 4, 1);
    s.limits.turnStart = readClock(s.limits.clock);
    s.limits.centisecondsPerMove = INT_MAX;
    s.report = {&reports, recordIteration, nullptr, pollStop};
  }

  // A fresh game at `pos` and one search to `depth`.
  MoveEntry searchFrom(const Position& start, int depth) {
    clearStrongSearch(*strong);
    resetGameRecord(*game, start);
    s.counters.node = 0;
    s.limits.maxDepth = depth;
    Position pos = start;
    return searchStrong(*strong, s, pos, *game);
  }

  const std::unique_ptr<StrongSearch> strong = std::make_unique<StrongSearch>();
  const std::unique_ptr<SearchState> state = newSearchState();
  SearchState& s = *state;
  const std::unique_ptr<GameRecord> game = std::make_unique<GameRecord>();
  Reports reports;
};

bool isLegal(const Position& pos, Move move) {
  MoveList moves;
  const MoveEntry* end = generateMoves(pos, moves).end;
  for (const MoveEntry* e = moves; e < end; ++e) {
    Position next;
    if (e->move == move && tryMove(pos, e->move, next)) return true;
  }
  return false;
}

TEST(StrongScores, MovesToMate) {
  EXPECT_EQ(movesToMate(reportedValue(StrongMate - 1)), 1);
  EXPECT_EQ(movesToMate(reportedValue(StrongMate - 3)), 2);
  EXPECT_EQ(movesToMate(reportedValue(2 - StrongMate)), -1);
  EXPECT_EQ(movesToMate(reportedValue(4 - StrongMate)), -2);
  EXPECT_EQ(movesToMate(reportedValue(0)), 0);
  EXPECT_EQ(movesToMate(reportedValue(StrongMateBound - 1)), 0);
}

// Mates found at their distance, whatever the pruning: {fen, the only
// mating move or "" where several mate as fast, moves to mate}.
TEST_F(Strong, FindsMatesAtTheirDistance) {
  const struct {
    const char* fen;
    const char* move;
    int mateIn;
  } cases[] = {
      {"k7/8/2K5/8/8/8/8/7R w - - 0 1", "", 2},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", 1},
      {"8/8/8/8/8/5k2/7r/5K2 b - - 0 1", "h2h1", 1},
      {"2k5/8/1K6/8/8/8/8/3Q4 w - - 0 1", "", 2},
      {"6k1/6p1/6K1/8/8/8/8/R7 b - - 0 1", "g8f8", -2},  // Kf8 Re1, Kg8 Re8
  };
  for (const auto& c : cases) {
    const MoveEntry best = searchFrom(positionFromFen(c.fen), 10);
    if (*c.move) {
      EXPECT_EQ(moveText(best.move), c.move) << c.fen;
    }
    EXPECT_EQ(movesToMate(reportedValue(entryScore(best))), c.mateIn) << c.fen << " " << moveText(best.move);
  }
}

// The generators promote to a queen only; the strong search adds the rest,
// and here only the knight mates (the queen on f8 gives no check).
TEST_F(Strong, UnderPromotesWhenOnlyTheKnightMates) {
  s.limits.underPromotions = true;
  const MoveEntry best = searchFrom(positionFromFen("6bn/5Ppk/6pp/8/8/8/8/K7 w - - 0 1"), 6);
  EXPECT_EQ(moveText(best.move), "f7f8");
  EXPECT_EQ(movePromotion(best.move), PromotionKnight);
  EXPECT_EQ(movesToMate(reportedValue(entryScore(best))), 1);
}

TEST_F(Strong, WinsMaterialAndAvoidsLosingIt) {
  const struct {
    const char* fen;
    const char* move;   // the move to play, or
    const char* avoid;  // the move not to play
  } cases[] = {
      {"4k3/8/8/3q4/8/8/3R4/3RK3 w - - 0 1", "d2d5", ""},    // an undefended queen
      {"r3k3/8/8/8/8/2n5/8/R3K2R w KQq - 0 1", "a1a8", ""},  // the rook trade that wins
      {"4k3/2n5/8/3p4/8/8/8/3QK3 w - - 0 1", "", "d1d5"},    // not the pawn with the queen: it is defended
  };
  for (const auto& c : cases) {
    const MoveEntry best = searchFrom(positionFromFen(c.fen), 8);
    if (*c.move) {
      EXPECT_EQ(moveText(best.move), c.move) << c.fen;
    }
    if (*c.avoid) {
      EXPECT_NE(moveText(best.move), c.avoid) << c.fen;
    }
  }
}

// Each line of a search for several lines is worth what its first move is.
// After 1.e4 c6 2.h4 d5 3.a4 dxe4 4.Nf3 the e4 pawn attacks the knight:
// taking it, or pinning it to the queen with Bg4, wins it; after any other
// move it steps away, and Black is a pawn up. A line other than those two,
// scored as if the knight were still to be taken, would put a level's
// choice among the best lines and an analysis's second line on a move that
// gives the knight back.
TEST_F(Strong, EachOfSeveralLinesIsWorthItsFirstMove) {
  s.limits.multiPv = 4;
  searchFrom(positionFromFen("rnbqkbnr/pp2pppp/2p5/8/P3p2P/5N2/1PPP1PP1/RNBQKB1R b KQkq - 1 4"), 5);
  ASSERT_EQ(reports.depths.size(), 5u * 4);
  for (std::size_t k = 0; k < reports.depths.size(); ++k) {
    const std::string& move = reports.firstMoves[k];
    const bool winsTheKnight = move == "e4f3" || move == "c8g4";
    SCOPED_TRACE("depth " + std::to_string(reports.depths[k]) + ", line " + std::to_string(reports.lines[k]) + ": " +
                 move + " " + std::to_string(reports.scores[k]));
    if (reports.lines[k] == 1) {
      EXPECT_TRUE(winsTheKnight);
    }
    if (!winsTheKnight) {
      EXPECT_LT(reports.scores[k], 250);
    }
  }
}

TEST_F(Strong, NoMoveWhenMatedStalematedOrTheKingCanBeTaken) {
  for (const char* fen :
       {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/8/6Q1/8/8/8/8/K7 b - - 0 1", "4k3/8/8/8/8/8/8/4RK2 w - - 0 1"})
    EXPECT_EQ(searchFrom(positionFromFen(fen), 6).move, 0u) << fen;
}

TEST_F(Strong, ASingleLegalMoveIsPlayedWithoutThinking) {
  const MoveEntry best = searchFrom(positionFromFen("7k/8/8/8/8/8/8/K5R1 b - - 0 1"), 20);
  EXPECT_EQ(moveText(best.move), "h8h7");
  EXPECT_TRUE(reports.depths.empty());
}

// A queen down, Black steps back to the position of three plies before:
// a draw by repetition, better than anything else.
TEST_F(Strong, ARepetitionOfTheGameIsADrawInsideTheTree) {
  const Position repeated = positionFromFen("6k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 4 30");
  const Position root = positionFromFen("7k/5ppp/8/8/8/8/5PPP/3Q2K1 b - - 7 31");
  const MoveEntry alone = searchFrom(root, 8);
  EXPECT_LT(entryScore(alone), -500) << "without the game's history";

  clearStrongSearch(*strong);
  resetGameRecord(*game, repeated);
  recordPly(*game, positionFromFen("6k1/5ppp/8/8/8/8/3Q1PPP/6K1 b - - 5 30"));
  recordPly(*game, positionFromFen("7k/5ppp/8/8/8/8/3Q1PPP/6K1 w - - 6 31"));
  recordPly(*game, root);
  Position pos = root;
  s.limits.maxDepth = 8;
  const MoveEntry best = searchStrong(*strong, s, pos, *game);
  EXPECT_EQ(moveText(best.move), "h8g8");
  EXPECT_EQ(entryScore(best), 0);
}

TEST_F(Strong, ReportsEveryDepthUpToTheLimitAndRepeatsItsCounts) {
  const Position pos = positionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  const MoveEntry first = searchFrom(pos, 6);
  const std::uint64_t nodes = s.counters.node;
  EXPECT_EQ(reports.depths, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(reports.firstMoves.back(), moveText(first.move));
  EXPECT_EQ(reports.scores.back(), entryScore(first));
  EXPECT_TRUE(isLegal(pos, first.move));
  EXPECT_FALSE(s.stopSearch);

  const MoveEntry again = searchFrom(pos, 6);
  EXPECT_EQ(again.move, first.move);
  EXPECT_EQ(s.counters.node, nodes) << "one thread and a fresh table search the same tree";
}

TEST_F(Strong, ThePollStopsTheSearchWithALegalMove) {
  const Position pos = positionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  reports.stopAfterPolls = 3;
  s.limits.infinite = true;
  const MoveEntry best = searchFrom(pos, MaxDepth);
  EXPECT_TRUE(isLegal(pos, best.move));
  EXPECT_TRUE(s.stopSearch);
  EXPECT_LT(s.counters.node, 10u * 1024u) << "the poll comes every 1024 nodes";
}

// A clock that jumps a second at every reading: the hard limit ends the
// search at the first poll after it.
long readJumpingSecond(void* context) { return *static_cast<long*>(context) += 1000; }

TEST_F(Strong, TheHardLimitStopsTheSearch) {
  long now = 0;
  s.limits.clock = {readJumpingSecond, &now};
  const Position pos = positionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  clearStrongSearch(*strong);
  resetGameRecord(*game, pos);
  s.counters.node = 0;
  s.limits.maxDepth = MaxDepth;
  s.limits.turnStart = readClock(s.limits.clock);
  s.limits.softCentiseconds = 1000;
  s.limits.hardCentiseconds = 250;  // three readings after the start
  Position root = pos;
  const MoveEntry best = searchStrong(*strong, s, root, *game);
  EXPECT_TRUE(isLegal(pos, best.move));
  EXPECT_TRUE(s.stopSearch);
  EXPECT_LE(s.counters.node, 4u * 1024u);
}

// One thread finds this mate at its distance (FindsMatesAtTheirDistance).
// With two, the other thread's table entries may cut the first thread's
// shorter line off and leave it a mate a move longer, in about one search
// of a hundred, as the threads' timing falls: the test wants a mate, not
// its distance.
TEST_F(Strong, TwoThreadsFindTheMateAndCountBothThreadsNodes) {
  setStrongThreads(*strong, 2);
  const MoveEntry best = searchFrom(positionFromFen("k7/8/2K5/8/8/8/8/7R w - - 0 1"), 12);
  const int mateIn = movesToMate(reportedValue(entryScore(best)));
  EXPECT_GE(mateIn, 2);
  EXPECT_LE(mateIn, 3);
  EXPECT_GT(strong->workers[1]->nodes.load(), 0u);
  EXPECT_GE(s.counters.node, strong->workers[0]->nodes.load() + strong->workers[1]->nodes.load());
}

// The leaf ends the line the quiescence value comes from: its evaluation,
// for the side to move at the root, is that value.
TEST(QuiescenceLeaf, TheLeafIsWorthTheQuiescenceValue) {
  struct Case {
    const char* fen;
    const char* leaf;  // null: any leaf that holds the value
  };
  const Case cases[] = {
      // Quiet: the position itself. A queen for nothing: taken, and nothing after.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1", "4k3/8/8/3R4/8/8/8/4K3 b - - 0 1"},
      {"4k3/8/2n5/3p4/4P3/8/8/4K3 w - - 0 1", nullptr},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", nullptr},
      {"rnb2k1r/pp1Pbppp/2p5/q7/2B5/8/PPPQNnPP/RNB1K2R w KQ - 3 9", nullptr},
  };
  for (const Case& c : cases) {
    const Position pos = positionFromFen(c.fen);
    Position leaf;
    const int value = quiescenceLeaf(pos, leaf);
    const int leafValue = evaluateTapered(leaf);
    EXPECT_EQ(value, leaf.sideToMove == pos.sideToMove ? leafValue : -leafValue) << c.fen;
    EXPECT_FALSE(inCheck(leaf, leaf.sideToMove)) << c.fen;
    if (c.leaf) {
      EXPECT_EQ(writeFen(leaf), c.leaf) << c.fen;
    }
  }
}

}  // namespace

// Quiescence, alpha-beta and the root: the edge cases that decide values
// (stand pat, the capture margin, single captures, mate and stalemate without
// a legal move) and the root's trivial cases, clock stop and reports.

#include "search/classic/root.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "eval/classic/evaluate.h"
#include "movegen/generate.h"
#include "rules/gameend.h"
#include "rules/legality.h"
#include "search/classic/alphabeta.h"
#include "search/classic/ordering.h"
#include "search/classic/quiesce.h"
#include "search/state.h"
#include "support/fixtures.h"

namespace {

// A clock that stands at 0 for its first `jumpAfter` readings and then
// jumps far past any budget.
struct JumpingClock {
  long readings = 0;
  long jumpAfter = LONG_MAX;
};
long readJumping(void* context) {
  JumpingClock& clock = *static_cast<JumpingClock*>(context);
  return ++clock.readings > clock.jumpAfter ? 1000000000L : 0;
}

// What the search reported: one line per iteration, "depth value nodes pv...",
// and the deep-quiescence notices.
struct Reports {
  std::vector<std::string> iterations;
  std::vector<std::string> notices;
};

void recordIteration(void* context, const IterationInfo& info) {
  std::ostringstream line;
  line << info.depth << ' ' << info.value << ' ' << info.nodes;
  for (int j = 0; j < info.pvLength; ++j) line << ' ' << moveText(info.pv[j]);
  static_cast<Reports*>(context)->iterations.push_back(line.str());
}

void recordNotice(void* context, const Position&, int ply, std::uint64_t nodes) {
  static_cast<Reports*>(context)->notices.push_back("ply " + std::to_string(ply) + " node " + std::to_string(nodes));
}

class Search : public testing::Test {
 protected:
  void SetUp() override {
    resetSearchTables(c);
    s.limits.turnStart = readClock(s.limits.clock);
    s.limits.centisecondsPerMove = INT_MAX;  // the clock out of play
    s.report = {&reports, recordIteration, recordNotice, nullptr};
  }

  // A fresh game at `pos` (no history, no repetition) and one root search.
  MoveEntry searchFrom(Position pos, int depth) {
    clearHistory(c.history);
    resetGameRecord(*game, pos);
    s.counters.node = 0;
    s.limits.maxDepth = depth;
    return searchRoot(s, c, pos, *game);
  }

  void useClock(JumpingClock& clock) {
    s.limits.clock = {readJumping, &clock};
    s.limits.turnStart = 0;
    s.limits.centisecondsPerMove = 1000;
  }

  const std::unique_ptr<SearchState> state = newSearchState();
  SearchState& s = *state;
  const std::unique_ptr<ClassicSearch> classic = newClassicSearch();
  ClassicSearch& c = *classic;
  MoveCounters& counters = s.counters;
  const std::unique_ptr<GameRecord> game = std::make_unique<GameRecord>();
  Reports reports;
};

// The text of the first legal move in generation order.
std::string firstLegalMove(const Position& pos) {
  MoveList moves;
  const MoveEntry* end = generateMoves(pos, moves).end;
  for (const MoveEntry* e = moves; e < end; ++e) {
    Position next;
    if (tryMove(pos, e->move, next)) return moveText(e->move);
  }
  return "";
}

// Positions shared by several tests.
// White is mated: the rook on e1 checks and both captures (Nxb3, axb5) ignore it.
const char* const MatedWithCaptures = "4r1k1/5ppp/8/1p6/P7/1p6/5PPP/N3r1K1 w - - 0 1";
// White is stalemated: the knight on g2 is pinned, and its two captures are illegal.
const char* const StalematedWithCaptures = "b1k5/8/8/8/5p2/4p1p1/4n1N1/7K w - - 0 1";

// Quiescence

TEST_F(Search, QuiescenceStandsPatAtBetaEvenInCheck) {
  // White is in check from the queen on d2 and could take it.
  for (const char* fen :
       {"4k3/8/8/8/8/8/3q4/R3K3 w - - 0 1", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"}) {
    Position pos = positionFromFen(fen);
    const int stand = evaluate(pos);
    EXPECT_EQ(quiesce(s, c, pos, stand - 100, stand), stand) << fen;
    EXPECT_EQ(counters.node, 0u) << fen;
  }
}

TEST_F(Search, QuiescenceWithoutTacticalMoveReturnsTheStaticValue) {
  // The second position is in check from the knight on f3, which nothing can take.
  for (const char* fen :
       {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "4k3/8/8/8/8/5n2/8/4K3 w - - 0 1"}) {
    Position pos = positionFromFen(fen);
    EXPECT_EQ(quiesce(s, c, pos, -ScoreBound, ScoreBound), evaluate(pos)) << fen;
    EXPECT_EQ(counters.node, 0u) << fen;
  }
}

TEST_F(Search, QuiescenceTriesCapturesOnlyWhenTheBestClearsAlphaByTwenty) {
  // bxc4 takes an unguarded knight (315), Rxa7 a pawn (100).
  Position pos = positionFromFen("1n2k3/p7/8/8/2n5/1P6/8/R3K3 w - - 0 1");
  const int stand = evaluate(pos);
  for (int alpha : {500, 296}) {
    counters.node = 0;
    EXPECT_EQ(quiesce(s, c, pos, alpha, ScoreBound - 1), stand) << alpha;
    EXPECT_EQ(counters.node, 0u) << "nothing tried at alpha " << alpha;
  }
  for (int alpha : {295, -100}) {
    counters.node = 0;
    quiesce(s, c, pos, alpha, ScoreBound - 1);
    EXPECT_GT(counters.node, 0u) << "captures searched at alpha " << alpha;
  }
}

TEST_F(Search, QuiescencePlaysASingleCaptureWhateverItCosts) {
  // Qxd5 is the only capture and exd5 the only answer.
  Position pos = positionFromFen("6k1/pp6/4p3/3p4/8/8/PP6/3QK3 w - - 0 1");
  const int stand = evaluate(pos);
  Position after = positionFromFen("6k1/pp6/8/3p4/8/8/PP6/4K3 w - - 0 2");
  const int value = quiesce(s, c, pos, -ScoreBound, ScoreBound);
  EXPECT_EQ(value, evaluate(after));
  EXPECT_LT(value, stand - 500);
  EXPECT_EQ(counters.node, 2u);
}

TEST_F(Search, QuiescenceWithoutLegalCaptureLooksForALegalQuietMove) {
  // A node whose captures are all illegal is as quiet as one without any:
  // its static value when a quiet move is legal, else mate or stalemate. Never
  // alpha, which at a full window would read as a mate to the parents.
  enum Answer { Mated, Stalemate, Static };
  struct Case {
    const char* fen;
    int alpha;
    Answer answer;
  };
  const Case cases[] = {
      {MatedWithCaptures, -ScoreBound, Mated},
      {StalematedWithCaptures, -ScoreBound, Stalemate},
      // A single illegal capture: the same answers.
      {"4r1k1/5ppp/8/8/P7/1p6/5PPP/N3r1K1 w - - 0 1", -ScoreBound, Mated},
      {"b1k5/8/8/8/8/4p1p1/4n1N1/7K w - - 0 1", -ScoreBound, Stalemate},
      {"b1k5/8/8/8/8/4p3/6N1/7K w - - 0 1", -20000, Static},
      {"b1k5/8/8/8/8/4p3/6N1/7K w - - 0 1", -ScoreBound, Static},
      // Two illegal captures and a legal king step.
      {"b1k5/8/8/8/5p2/4p3/6N1/7K w - - 0 1", -20000, Static},
      {"b1k5/8/8/8/5p2/4p3/6N1/7K w - - 0 1", -ScoreBound, Static},
  };
  for (const Case& k : cases) {
    Position pos = positionFromFen(k.fen);
    const Position before = pos;
    const int expected = k.answer == Mated ? 4 - ScoreBound : k.answer == Stalemate ? 0 : evaluate(pos);
    counters.ply = 4;
    EXPECT_EQ(quiesce(s, c, pos, k.alpha, ScoreBound - 1), expected) << k.fen << " alpha " << k.alpha;
    EXPECT_EQ(counters.ply, 4) << k.fen;
    EXPECT_TRUE(samePosition(pos, before)) << k.fen;
  }
}

TEST_F(Search, QuiescenceNoticesDeepNodesAndStandsPatAtTheLastPly) {
  // Two captures, searched at any depth of the tree: the first child is the
  // first node past ply 35.
  Position pos = positionFromFen("1n2k3/p7/8/8/2n5/1P6/8/R3K3 w - - 0 1");
  counters.ply = DeepQuiescence;
  counters.node = 7;
  quiesce(s, c, pos, -ScoreBound, ScoreBound);
  ASSERT_FALSE(reports.notices.empty());
  EXPECT_EQ(reports.notices[0], "ply 36 node 8") << "the node at ply 35 is not reported";

  // The per-ply tables end here: nothing is generated.
  counters.ply = MaxPly - 1;
  counters.node = 0;
  EXPECT_EQ(quiesce(s, c, pos, -ScoreBound, ScoreBound), evaluate(pos));
  EXPECT_EQ(counters.node, 0u);
  EXPECT_EQ(counters.ply, MaxPly - 1);
}

// Alpha-beta

TEST_F(Search, AlphaBetaAtDepthZeroIsQuiescence) {
  for (const char* fen : {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          "6k1/pp6/4p3/3p4/8/8/PP6/3QK3 w - - 0 1", MatedWithCaptures}) {
    Position pos = positionFromFen(fen);
    counters.node = 0;
    const int expected = quiesce(s, c, pos, -ScoreBound, ScoreBound);
    const std::uint64_t quiescenceNodes = counters.node;
    counters.node = 0;
    EXPECT_EQ(alphaBeta(s, c, pos, 0, -ScoreBound, ScoreBound), expected) << fen;
    EXPECT_EQ(counters.node, quiescenceNodes) << fen;
  }
}

TEST_F(Search, AlphaBetaWithoutLegalMoveReturnsMateOrStalemate) {
  for (int depth : {1, 2, 3}) {
    Position mated = positionFromFen(MatedWithCaptures);
    counters.ply = 2;
    EXPECT_EQ(alphaBeta(s, c, mated, depth, -ScoreBound, ScoreBound), 2 - ScoreBound) << depth;
    Position stalemated = positionFromFen(StalematedWithCaptures);
    counters.ply = 2;
    EXPECT_EQ(alphaBeta(s, c, stalemated, depth, -ScoreBound, ScoreBound), 0) << depth;
    // Black to move could take the checking rook's victim: White's last move was illegal.
    Position kingEnPrise = positionFromFen("4r1k1/5ppp/8/1p6/P7/1p6/5PPP/N3r1K1 b - - 0 1");
    counters.ply = 2;
    EXPECT_EQ(alphaBeta(s, c, kingEnPrise, depth, -ScoreBound, ScoreBound), ScoreBound - 2) << depth;
  }
}

TEST_F(Search, QuietCutoffFeedsHistoryAndKillersButACaptureDoesNot) {
  // With beta far below any real value the first move ordered cuts off: a2a4
  // from the initial position (quiet), Nxd5 taking the queen (a capture).
  Position start = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_GE(alphaBeta(s, c, start, 3, -ScoreBound, -20000), -20000);
  EXPECT_EQ(c.history.historyWhite[A2 * 64 + A4], 9);
  EXPECT_EQ(moveText(c.history.killerPrimary[0].move), "a2a4");

  clearHistory(c.history);
  resetSearchTables(c);
  Position capture = positionFromFen("4k3/8/8/3q4/8/2N5/PP6/4K3 w - - 0 1");
  EXPECT_GE(alphaBeta(s, c, capture, 3, -ScoreBound, -20000), -20000);
  EXPECT_EQ(c.history.historyWhite[C3 * 64 + D5], 0);
  EXPECT_EQ(c.history.killerPrimary[0].move, BlankEntry.move);
}

// Root

TEST_F(Search, RootPlaysASingleLegalMoveWithoutThinking) {
  const MoveEntry best = searchFrom(positionFromFen("k7/8/8/8/8/8/7P/r6K w - - 0 1"), MaxDepth);
  EXPECT_EQ(moveText(best.move), "h1g2");
  EXPECT_TRUE(reports.iterations.empty());
}

TEST_F(Search, RootPlaysTheLastMateInOneOfTheList) {
  // Ra8 and Rb8 both mate; the b2 rook's moves come later in the list.
  const MoveEntry best = searchFrom(positionFromFen("6k1/5ppp/8/8/8/8/1R6/R5K1 w - - 0 1"), MaxDepth);
  EXPECT_EQ(moveText(best.move), "b2b8");
  EXPECT_TRUE(reports.iterations.empty());
}

TEST_F(Search, RootHasNoMoveWhenMatedOrWhenTheKingCanBeTaken) {
  for (const char* fen : {MatedWithCaptures, StalematedWithCaptures, "4r1k1/5ppp/8/1p6/P7/1p6/5PPP/N3r1K1 b - - 0 1"}) {
    EXPECT_EQ(searchFrom(positionFromFen(fen), MaxDepth).move, BlankEntry.move) << fen;
  }
  EXPECT_TRUE(reports.iterations.empty());
}

TEST_F(Search, RootSeesNoMateWhereCapturesAreIllegalButAKingStepIsNot) {
  // After Bxf7 Kxf7 cxb5 the black king's only capture, Kxf6, is illegal
  // but it can step away: no mate for White in four plies, whatever the
  // window (the fastest mate here takes nine).
  const MoveEntry best = searchFrom(positionFromFen("5kBR/2r2b2/n4P2/1pp1K2p/p1P5/P7/RP2N2P/1N4Bn w - - 0 1"), 4);
  EXPECT_LT(entryScore(best), MateFound) << moveText(best.move);
  EXPECT_GT(entryScore(best), 300) << "White stays well ahead";
}

TEST_F(Search, RootStopsDeepeningAtAFoundMate) {
  // Kb6 and Rh8 mate in two.
  const MoveEntry best = searchFrom(positionFromFen("k7/8/2K5/8/8/8/8/7R w - - 0 1"), 12);
  EXPECT_GT(entryScore(best), MateFound);
  const std::vector<std::string>& thinking = reports.iterations;
  ASSERT_FALSE(thinking.empty());
  EXPECT_LE(thinking.size(), 4u);
  EXPECT_EQ(
      thinking.back().rfind(std::to_string(thinking.size() + 1) + " " + std::to_string(entryScore(best)) + " ", 0), 0u)
      << thinking.back();
}

TEST_F(Search, ClockStopReturnsThePreviousIterationsMove) {
  const Position pos = positionFromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
  JumpingClock clock;
  useClock(clock);

  // Uninterrupted runs to depths 3 and 4 count the clock readings.
  const MoveEntry third = searchFrom(pos, 3);
  const long readingsToThird = clock.readings;
  const std::vector<std::string> thirdLines = reports.iterations;
  ASSERT_EQ(thirdLines.size(), 2u);
  clock.readings = 0;
  searchFrom(pos, 4);
  const long readingsToFourth = clock.readings;
  ASSERT_GE(readingsToFourth - readingsToThird, 2) << "depth 4 must poll the clock";

  // The clock runs out halfway through depth 4.
  reports.iterations.clear();
  clock.readings = 0;
  clock.jumpAfter = readingsToThird + (readingsToFourth - readingsToThird) / 2;
  const MoveEntry best = searchFrom(pos, MaxDepth);
  EXPECT_EQ(moveText(best.move), moveText(third.move));
  EXPECT_EQ(entryScore(best), entryScore(third));
  const std::vector<std::string>& thinking = reports.iterations;
  ASSERT_EQ(thinking.size(), 3u);
  EXPECT_EQ(thinking[0], thirdLines[0]);
  EXPECT_EQ(thinking[1], thirdLines[1]);
  EXPECT_EQ(thinking[2].rfind("4 " + std::to_string(entryScore(third)) + " ", 0), 0u) << thinking[2];
}

TEST_F(Search, ClockStopDuringDepthTwoFallsBackOnTheFirstLegalMove) {
  // The first move listed, bxa3, leaves the king to the bishop on e5; the
  // queens make depth 2 long enough to reach the first clock poll.
  const Position pos = positionFromFen("rq2k2r/pp1q1ppp/2nq1n2/4b3/2B1P1QQ/n4NQ1/1P1B1PPP/K2RR3 w kq - 0 1");
  MoveList moves;
  generateMoves(pos, moves);
  ASSERT_EQ(moveText(moves[0].move), "b2a3");
  const std::string fallback = firstLegalMove(pos);
  ASSERT_NE(fallback, "b2a3");

  JumpingClock clock;
  clock.jumpAfter = 0;
  useClock(clock);
  const MoveEntry best = searchFrom(pos, MaxDepth);
  EXPECT_EQ(moveText(best.move), fallback);
  const std::vector<std::string>& thinking = reports.iterations;
  ASSERT_EQ(thinking.size(), 1u);
  EXPECT_EQ(thinking[0].rfind("2 ", 0), 0u) << thinking[0];
}

TEST_F(Search, RootMoveBackToTheGamePositionOfFourPliesBeforeIsADraw) {
  // Black, a queen down, can undo the knight moves of the last three plies
  // (Nf3 Nf6 Ng1): Nf6-g8 brings back the position after White's last reply
  // but one, and is worth 0 in every iteration.
  const Position fourBack = positionFromFen("rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const Position root = positionFromFen("rnb1kb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 3 2");

  Position pos = root;
  resetGameRecord(*game, fourBack);
  game->gamePly = 3;
  s.limits.maxDepth = 4;
  const MoveEntry best = searchRoot(s, c, pos, *game);
  EXPECT_EQ(moveText(best.move), "f6g8");
  EXPECT_EQ(entryScore(best), 0);
  EXPECT_TRUE(best.move & DrawMark);
  const std::vector<std::string>& thinking = reports.iterations;
  ASSERT_EQ(thinking.size(), 3u);
  for (const std::string& line : thinking) EXPECT_EQ(line.substr(1, 3), " 0 ") << line;

  // Without that history the same move is just a retreat.
  const MoveEntry plain = searchFrom(root, 4);
  EXPECT_LT(entryScore(plain), -500);
}

TEST_F(Search, EachIterationReportsItsDepthValueNodesAndALegalVariation) {
  const Position pos = positionFromFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const MoveEntry best = searchFrom(pos, 4);
  const std::vector<std::string>& thinking = reports.iterations;
  ASSERT_EQ(thinking.size(), 3u);
  unsigned long lastNodes = 0;
  for (std::size_t i = 0; i < thinking.size(); ++i) {
    std::istringstream fields(thinking[i]);
    int depth, value;
    unsigned long nodes;
    ASSERT_TRUE(fields >> depth >> value >> nodes) << thinking[i];
    EXPECT_EQ(depth, static_cast<int>(i) + 2);
    EXPECT_GT(nodes, lastNodes);
    lastNodes = nodes;

    // The principal variation is a line of legal moves from the root.
    Position line = pos;
    std::string first;
    for (std::string move; fields >> move;) {
      if (first.empty()) first = move;
      MoveList moves;
      const MoveEntry* end = generateMoves(line, moves).end;
      const MoveEntry* found = nullptr;
      for (const MoveEntry* e = moves; e < end; ++e)
        if (moveText(e->move) == move) found = e;
      ASSERT_NE(found, nullptr) << move << " in " << thinking[i];
      Position next;
      ASSERT_TRUE(tryMove(line, found->move, next)) << move << " in " << thinking[i];
      line = next;
    }
    if (i + 1 == thinking.size()) {
      EXPECT_EQ(value, entryScore(best));
      EXPECT_EQ(first, moveText(best.move));
    }
  }
  EXPECT_EQ(lastNodes, s.counters.node);
}

// A depth limit below the first iteration (a GUI's "go depth 1") still
// searches that iteration, instead of answering with the first legal move.
TEST_F(Search, ALimitBelowTheFirstIterationSearchesIt) {
  const Position pos = positionFromFen("4k3/8/8/3q4/8/2N5/PP6/4K3 w - - 0 1");
  ASSERT_NE(firstLegalMove(pos), "c3d5");
  const MoveEntry best = searchFrom(pos, 1);
  EXPECT_EQ(moveText(best.move), "c3d5");
  EXPECT_EQ(reports.iterations.size(), 1u);
}

}  // namespace

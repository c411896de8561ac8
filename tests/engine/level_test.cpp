// Play below full strength: the level's search still takes what is plainly
// won, mates when it can, and varies its play where moves are close.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/engine.h"
#include "support/engine_fixture.h"
#include "support/fixtures.h"

namespace {

std::string levelMove(TestEngine& engine, const char* fen, int elo) {
  setStrengthLimit(*engine, true, elo);
  engine->search.limits.turnStart = 0;
  engine->search.limits.infinite = true;  // the level's node count ends the search
  Position pos = positionFromFen(fen);
  engine->game.position = pos;
  resetGameRecord(engine->game.record, pos);
  return moveText(searchEngineMove(*engine, pos, engine->game.record).move);
}

TEST(Levels, LevelsMateAndTakeAFreeQueen) {
  const struct {
    const char* fen;
    const char* move;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", "a1a8"},      // mate in one
      {"6k1/5ppp/8/8/3q4/7P/2N2PP1/6K1 w - - 0 1", "c2d4"},  // the queen, for nothing
      {"6k1/5ppp/8/8/8/8/2q2PPP/1R3RK1 w - - 0 1", "b1b8"},  // a mate in two
  };
  // The top level searches one line and chooses nothing: once is enough.
  for (const int elo : {MinLevelElo, 1500, 2000, MaxLevelElo}) {
    TestEngine engine;
    for (const auto& c : cases)
      for (int trial = 0; trial < (elo == MaxLevelElo ? 1 : 5); ++trial)
        EXPECT_EQ(levelMove(engine, c.fen, elo), c.move) << c.fen << " at " << elo;
  }
}

// A search that needs no lines (one legal move) leaves none of the last
// search's behind to choose from.
TEST(Levels, TheOnlyLegalMoveIsPlayedAfterASearchOfManyLines) {
  TestEngine engine;
  levelMove(engine, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 1500);
  EXPECT_EQ(levelMove(engine, "7k/8/8/8/8/8/1q6/K7 w - - 0 1", 1500), "a1b2");
}

TEST(Levels, TheLowestLevelVariesItsOpeningMoves) {
  TestEngine engine;
  std::set<std::string> moves;
  for (int trial = 0; trial < 30; ++trial)
    moves.insert(levelMove(engine, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", MinLevelElo));
  EXPECT_GE(moves.size(), 2u);
}

TEST(Levels, TheEloIsHeldWithinTheRange) {
  TestEngine engine;
  setStrengthLimit(*engine, true, 100);
  EXPECT_EQ(engine->levelElo, MinLevelElo);
  setStrengthLimit(*engine, true, 4000);
  EXPECT_EQ(engine->levelElo, MaxLevelElo);
}

}  // namespace

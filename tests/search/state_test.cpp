/*
 * Drives the search record through its clock check, variation update and two depths of reset, each
 * test on a fresh record. Fields are first given values that the call must change or must leave
 * alone, then read back. Where time matters it comes from a plain variable read through a
 * callback, so results do not hang on the real clock.
 */
#include "search/state.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

// The context must point to a live long; a test moves time by assigning to that variable.
long readFixed(void* context) { return *static_cast<long*>(context); }

TEST(SearchState, ClockStopsThirtyCentisecondsBeforeTheBudget) {
  struct Case {
    int budget;   // centiseconds
    long millis;  // since the turn began
    bool stops;
  };
  // The search stops once the whole centiseconds elapsed exceed the budget less 30. With 1000,
  // 9709 ms counts as 970, not above 970, while 9710 ms counts as 971. A budget under 30 gives a
  // negative limit, so it stops at 0 ms.
  const Case cases[] = {
      {30, 0, false}, {30, 9, false}, {30, 10, true},  // a whole centisecond must pass
      {29, 0, true},  {0, 0, true},   {1000, 9709, false}, {1000, 9710, true},
  };
  const auto s = newSearchState();
  long clockNow = 0;
  s->limits.clock = {readFixed, &clockNow};
  s->limits.turnStart = 5000;
  for (const Case& c : cases) {
    s->stopSearch = false;
    s->counters.nodeCountdown = -3;
    s->limits.centisecondsPerMove = c.budget;
    clockNow = s->limits.turnStart + c.millis;
    checkClock(*s);
    EXPECT_EQ(s->stopSearch, c.stops) << c.budget << " " << c.millis;
    EXPECT_EQ(s->counters.nodeCountdown, ClockInterval) << "reloaded whether or not the time is up";
  }
}

TEST(SearchState, InfiniteSearchStopsOnlyWhenThePollSaysSo) {
  const auto s = newSearchState();
  long clockNow = 1000000;
  int polls = 0;
  s->limits.clock = {readFixed, &clockNow};
  s->limits.infinite = true;
  s->limits.centisecondsPerMove = 0;
  s->report.context = &polls;
  // Says stop from the third call on; the final count of 3 shows one poll per checkClock.
  s->report.poll = [](void* context) { return ++*static_cast<int*>(context) >= 3; };
  checkClock(*s);
  checkClock(*s);
  EXPECT_FALSE(s->stopSearch) << "the budget is long spent, but the search is infinite";
  checkClock(*s);
  EXPECT_TRUE(s->stopSearch);
  EXPECT_EQ(polls, 3);
}

TEST(SearchState, PrincipalVariationStepCopiesNoFurtherThanColumn35) {
  const auto s = newSearchState();
  for (int j = 0; j < MaxPly; ++j) {
    // Each column holds a different move, so a copy shifted by one would show.
    s->pvTable[3][j] = MoveEntry{static_cast<Move>(j) << ToShift, 0};
    s->pvTable[2][j] = BlankEntry;
  }
  s->pvLength[3] = 40;
  const MoveEntry best{1u << FromShift, 0};
  updatePrincipalVariation(*s, 2, best);
  EXPECT_EQ(s->pvTable[2][2].move, best.move);
  for (int j = 3; j < PvColumns; ++j) EXPECT_EQ(s->pvTable[2][j].move, s->pvTable[3][j].move) << j;
  for (int j = PvColumns; j < 40; ++j) EXPECT_EQ(s->pvTable[2][j].move, BlankEntry.move) << j;
  // The length is taken over whole, even though the columns past the copy limit stay blank.
  EXPECT_EQ(s->pvLength[2], 40);
}

TEST(SearchState, ResetClearsKillersAndTheVariationOfEveryPly) {
  const auto s = newSearchState();
  HistoryTables& h = s->history;
  for (int k = 0; k < PvColumns; ++k) {
    // Row k starts at column k, so the diagonal holds the first move of each ply's line.
    h.killerPrimary[k] = h.killerSecondary[k] = s->pvTable[k][k] = MoveEntry{1u << FromShift, 5};
    s->pvLength[k] = k + 3;
  }
  h.historyWhite[100] = 7;
  resetSearchTables(*s);
  for (int k = 0; k < PvColumns; ++k) {
    EXPECT_EQ(h.killerPrimary[k].move, BlankEntry.move) << k;
    EXPECT_EQ(h.killerSecondary[k].move, BlankEntry.move) << k;
    EXPECT_EQ(s->pvTable[k][k].move, BlankEntry.move) << k;
    EXPECT_EQ(entryScore(s->pvTable[k][k]), Unscored) << k;
    EXPECT_EQ(s->pvLength[k], 0) << k;
  }
  EXPECT_EQ(h.historyWhite[100], 7) << "the history lives for the whole game";
}

TEST(SearchState, NewGameForgetsHistoryAndTheRememberedMove) {
  const auto s = newSearchState();
  s->history.historyWhite[100] = s->history.historyBlack[200] = 7;
  s->history.historyMaxWhite = s->history.historyMaxBlack = 7;
  s->pvTable[0][0] = MoveEntry{1u << FromShift, 5};
  s->counters = {3, 99, 12, nullptr};
  startSearchGame(*s);
  // The bitwise or is zero only if both entries are.
  EXPECT_EQ(s->history.historyWhite[100] | s->history.historyBlack[200], 0);
  EXPECT_EQ(s->history.historyMaxWhite | s->history.historyMaxBlack, 0);
  EXPECT_EQ(s->pvTable[0][0].move, BlankEntry.move);
  EXPECT_EQ(entryScore(s->pvTable[0][0]), Unscored);
  EXPECT_EQ(s->counters.node, 99u) << "the node count runs on until the engine's next move";
}

}  // namespace

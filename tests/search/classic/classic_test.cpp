/*
 * Checks helpers of the classic search one at a time, without running a search: the clock check,
 * the step that extends a principal variation, and the two ways of clearing the tables. Each test
 * makes its own state, fills it with values that cannot pass for cleared ones, calls the helper
 * and compares the fields. Time is read from a local variable through a callback, so no result
 * depends on the real clock.
 */
#include "search/classic/classic.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace {

long readFixed(void* context) { return *static_cast<long*>(context); }

TEST(ClassicSearch, ClockStopsThirtyCentisecondsBeforeTheBudget) {
  struct Case {
    int budget;   // centiseconds
    long millis;  // since the turn began
    bool stops;
  };
  // The elapsed time is cut to whole centiseconds, and the search stops once that plus 30 exceeds
  // the budget. With a budget of 1000, 9709 ms gives 970 + 30 = 1000 and goes on, while 9710 ms
  // gives 971 + 30 = 1001 and stops.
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
    // Starts below zero so that a reload which added the interval, instead of assigning it, would
    // end 3 short.
    s->counters.nodeCountdown = -3;
    s->limits.centisecondsPerMove = c.budget;
    clockNow = s->limits.turnStart + c.millis;
    checkClock(*s);
    EXPECT_EQ(s->stopSearch, c.stops) << c.budget << " " << c.millis;
    EXPECT_EQ(s->counters.nodeCountdown, ClockInterval) << "reloaded whether or not the time is up";
  }
}

TEST(ClassicSearch, InfiniteSearchStopsOnlyWhenThePollSaysSo) {
  const auto s = newSearchState();
  long clockNow = 1000000;
  int polls = 0;
  s->limits.clock = {readFixed, &clockNow};
  s->limits.infinite = true;
  s->limits.centisecondsPerMove = 0;
  s->report.context = &polls;
  // Asks for a stop at its third call, so the final count also shows that each check polls exactly
  // once.
  s->report.poll = [](void* context) { return ++*static_cast<int*>(context) >= 3; };
  checkClock(*s);
  checkClock(*s);
  EXPECT_FALSE(s->stopSearch) << "the budget is long spent, but the search is infinite";
  checkClock(*s);
  EXPECT_TRUE(s->stopSearch);
  EXPECT_EQ(polls, 3);
}

TEST(ClassicSearch, PrincipalVariationStepCopiesNoFurtherThanColumn35) {
  const auto c = newClassicSearch();
  for (int j = 0; j < MaxPly; ++j) {
    // The target square differs from column to column, so a copy shifted by one would be noticed.
    c->pvTable[3][j] = MoveEntry{static_cast<Move>(j) << ToShift, 0};
    c->pvTable[2][j] = BlankEntry;
  }
  c->pvLength[3] = 40;
  const MoveEntry best{1u << FromShift, 0};
  updatePrincipalVariation(*c, 2, best);
  EXPECT_EQ(c->pvTable[2][2].move, best.move);
  for (int j = 3; j < PvColumns; ++j) EXPECT_EQ(c->pvTable[2][j].move, c->pvTable[3][j].move) << j;
  for (int j = PvColumns; j < 40; ++j) EXPECT_EQ(c->pvTable[2][j].move, BlankEntry.move) << j;
  // The length is taken over whole, so it can exceed the columns that were copied.
  EXPECT_EQ(c->pvLength[2], 40);
}

TEST(ClassicSearch, ResetClearsKillersAndTheVariationOfEveryPly) {
  const auto c = newClassicSearch();
  HistoryTables& h = c->history;
  for (int k = 0; k < PvColumns; ++k) {
    h.killerPrimary[k] = h.killerSecondary[k] = c->pvTable[k][k] = MoveEntry{1u << FromShift, 5};
    // The offset keeps the length at ply 0 from being zero before the reset.
    c->pvLength[k] = k + 3;
  }
  h.historyWhite[100] = 7;
  resetSearchTables(*c);
  for (int k = 0; k < PvColumns; ++k) {
    EXPECT_EQ(h.killerPrimary[k].move, BlankEntry.move) << k;
    EXPECT_EQ(h.killerSecondary[k].move, BlankEntry.move) << k;
    EXPECT_EQ(c->pvTable[k][k].move, BlankEntry.move) << k;
    EXPECT_EQ(entryScore(c->pvTable[k][k]), Unscored) << k;
    EXPECT_EQ(c->pvLength[k], 0) << k;
  }
  EXPECT_EQ(h.historyWhite[100], 7) << "the history lives for the whole game";
}

TEST(ClassicSearch, NewGameForgetsHistoryAndTheRememberedMove) {
  const auto c = newClassicSearch();
  c->history.historyWhite[100] = c->history.historyBlack[200] = 7;
  c->history.historyMaxWhite = c->history.historyMaxBlack = 7;
  c->pvTable[0][0] = MoveEntry{1u << FromShift, 5};
  startClassicGame(*c);
  EXPECT_EQ(c->history.historyWhite[100] | c->history.historyBlack[200], 0);
  EXPECT_EQ(c->history.historyMaxWhite | c->history.historyMaxBlack, 0);
  EXPECT_EQ(c->pvTable[0][0].move, BlankEntry.move);
  EXPECT_EQ(entryScore(c->pvTable[0][0]), Unscored);
}

}  // namespace

#include "search/state.h"

#include <gtest/gtest.h>

#include "driver/timecontrol.h"
#include "search/ordering.h"
#include "support/fixtures.h"

namespace {

long clockNow = 0;
long fixedClock() { return clockNow; }

TEST(SearchState, ClockStopsThirtyCentisecondsBeforeTheBudget) {
  struct Case {
    int budget;   // centiseconds
    long millis;  // since the turn began
    bool stops;
  };
  const Case cases[] = {
      {30, 0, false}, {30, 9, false},   {30, 10, true},  // a whole centisecond must pass
      {29, 0, true},  {0, 0, true},     {1000, 9709, false},
      {1000, 9710, true},
  };
  resetEngineState();
  clockSource = fixedClock;
  turnStart = 5000;
  for (const Case& c : cases) {
    stopSearch = 0;
    nodeCountdown = -3;
    centisecondsPerMove = c.budget;
    clockNow = turnStart + c.millis;
    checkClock();
    EXPECT_EQ(stopSearch, c.stops ? 1 : 0) << c.budget << " " << c.millis;
    EXPECT_EQ(nodeCountdown, ClockInterval) << "reloaded whether or not the time is up";
  }
  clockSource = monotonicMillis;
  stopSearch = 0;
}

TEST(SearchState, PrincipalVariationStepCopiesNoFurtherThanColumn35) {
  resetEngineState();
  resetSearchTables();
  for (int j = 0; j < MaxPly; ++j) {
    pvTable[3][j] = MoveEntry{static_cast<Move>(j) << ToShift, 0};
    pvTable[2][j] = BlankEntry;
  }
  pvLength[3] = 40;
  const MoveEntry best{1u << FromShift, 0};
  updatePrincipalVariation(2, best);
  EXPECT_EQ(pvTable[2][2].move, best.move);
  for (int j = 3; j < PvColumns; ++j) EXPECT_EQ(pvTable[2][j].move, pvTable[3][j].move) << j;
  for (int j = PvColumns; j < 40; ++j) EXPECT_EQ(pvTable[2][j].move, BlankEntry.move) << j;
  EXPECT_EQ(pvLength[2], 40);
}

TEST(SearchState, ResetClearsKillersAndTheVariationOfEveryPly) {
  resetEngineState();
  for (int k = 0; k < PvColumns; ++k) {
    killerPrimary[k] = killerSecondary[k] = pvTable[k][k] = MoveEntry{1u << FromShift, 5};
    pvLength[k] = k + 3;
  }
  resetSearchTables();
  for (int k = 0; k < PvColumns; ++k) {
    EXPECT_EQ(killerPrimary[k].move, BlankEntry.move) << k;
    EXPECT_EQ(killerSecondary[k].move, BlankEntry.move) << k;
    EXPECT_EQ(pvTable[k][k].move, BlankEntry.move) << k;
    EXPECT_EQ(entryScore(pvTable[k][k]), Unscored) << k;
    EXPECT_EQ(pvLength[k], 0) << k;
  }
}

}  // namespace

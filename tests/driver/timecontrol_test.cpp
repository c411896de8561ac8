/*
 * Checks how the level, time and mtt commands set the global clock state, and how
 * computeMoveBudget turns that state into centiseconds for the next move. The parse functions fill
 * in the state, the budget is computed from it, and advanceTimeControl counts one move off. Time
 * is read through clockSource, which the fixture points at a fake clock.
 */
#include "driver/timecontrol.h"

#include <gtest/gtest.h>

#include <climits>

#include "driver/streams.h"
#include "support/fixtures.h"

namespace {

long fakeNow = 0;
long fakeClock() { return fakeNow; }

class TimeControl : public testing::Test {
 protected:
  void SetUp() override {
    resetEngineState();
    clockSource = fakeClock;
  }
  // clockSource is global, so the real clock has to be put back for tests outside this fixture.
  void TearDown() override { clockSource = monotonicMillis; }
};

TEST_F(TimeControl, BudgetWithoutClockCommands) {
  ProtocolStreams io;
  fakeNow = 123456;
  computeMoveBudget();
  EXPECT_EQ(turnStart, 123456);
  EXPECT_EQ(centisecondsPerMove, 750);
  EXPECT_EQ(io.log(), "Centiseconds per move = 750.\nMoves to timecheck = 40.\n");
}

// 30000 centiseconds over 40 moves give 750. The count falls from 40 to 1 in 39 steps, and the
// next step reloads it from movesPerControl instead of reaching 0.
TEST_F(TimeControl, MovesPerControlReloadAfterTheControl) {
  parseLevel("level 40 5 0\n");
  parseTime("time 30000\n");
  EXPECT_EQ(timeMode, 2);
  computeMoveBudget();
  EXPECT_EQ(centisecondsPerMove, 750);
  for (int move = 0; move < 39; ++move) advanceTimeControl();
  EXPECT_EQ(movesToTimecheck, 1);
  advanceTimeControl();
  EXPECT_EQ(movesToTimecheck, 40);
}

TEST_F(TimeControl, IncrementalAndSuddenDeath) {
  parseLevel("level 0 5 3\n");
  parseTime("time 30000\n");
  EXPECT_EQ(timeMode, 1);
  computeMoveBudget();
  // A thirtieth of the clock plus the increment: 30000 / 30 + 3 * 100 = 1300.
  EXPECT_EQ(centisecondsPerMove, 1300);
  advanceTimeControl();
  advanceTimeControl();
  EXPECT_EQ(movesToTimecheck, -2);  // counts on below zero, unused
}

TEST_F(TimeControl, ReadingStopsAtTheFirstFieldThatIsNoInteger) {
  parseLevel("level 0 5 7\n");
  // Reading gets 40 and 0, then stops at the colon, so the increment keeps the 7 of the line
  // before.
  parseLevel("level 40 0:30 0\n");
  EXPECT_EQ(movesPerControl, 40);
  EXPECT_EQ(incrementSeconds, 7);
  EXPECT_EQ(timeMode, 2);
  // Nothing readable: the steps after the reading still run.
  movesToTimecheck = 3;
  parseLevel("levelx\n");
  EXPECT_EQ(movesToTimecheck, 40);
  parseTime("timeless 500\n");  // the command word is skipped whatever its length
  EXPECT_EQ(timeLeft, 500);
  parseTime("time x\n");
  EXPECT_EQ(timeLeft, 500);
  parseMovesToTimecheck("mtt -4\n");
  EXPECT_EQ(movesToTimecheck, -4);
}

// The count must be set first, because parseTime looks at it: with one move left it takes 90 off
// 1000, while 150 and 200 stay whole.
TEST_F(TimeControl, LastMoveBeforeTheControlKeepsAMargin) {
  parseMovesToTimecheck("mtt 1\n");
  parseTime("time 1000\n");
  EXPECT_EQ(timeLeft, 910);
  parseTime("time 150\n");
  EXPECT_EQ(timeLeft, 150);
  parseTime("time 200\n");
  EXPECT_EQ(timeLeft, 200);
}

TEST_F(TimeControl, BudgetsAtTheEdges) {
  struct Case {
    const char* mtt;
    const char* time;
    int budget;
  };
  // -2147483648 / -1 is one more than an int can hold, hence INT_MAX. The last time is clamped
  // first and then loses the 90 of the last-move margin.
  const Case cases[] = {
      {"mtt 0", "time 3000", 100},         // no moves left to count: as sudden death
      {"mtt 5", "time 0", 0},              // spent: the search stops at its first poll
      {"mtt -2", "time 3000", -1500},      // a negative count gives a negative budget
      {"mtt -1", "time -2147483648", INT_MAX},  // no overflow
      {"mtt 1", "time 99999999999", INT_MAX - 90},  // clamped to the int range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mtt) + " " + c.time);
    parseMovesToTimecheck(c.mtt);
    parseTime(c.time);
    computeMoveBudget();
    EXPECT_EQ(centisecondsPerMove, c.budget);
  }
}

// With no level command there is no count to reload, so the default 40 runs down to 0. The budget
// is then 6000 / 30 = 200; a reloaded count would give 6000 / 40 = 150.
TEST_F(TimeControl, ACountRunOutWithoutLevelFallsBackToSuddenDeath) {
  for (int move = 0; move < 40; ++move) advanceTimeControl();
  EXPECT_EQ(movesToTimecheck, 0);
  parseTime("time 6000\n");
  computeMoveBudget();
  EXPECT_EQ(centisecondsPerMove, 200);
}

}  // namespace

#include "engine/time.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

long readFixed(void* context) { return *static_cast<long*>(context); }

class TimeControlTest : public testing::Test {
 protected:
  void SetUp() override {
    resetTimeControl(tc);
    log.file = std::tmpfile();
  }
  void TearDown() override { closeLog(log); }

  // The budget step, its log lines dropped.
  void computeMoveBudget() { ::computeMoveBudget(tc, clock, log); }

  std::string logText() {
    std::fflush(log.file);
    std::string text(static_cast<std::size_t>(std::ftell(log.file)), '\0');
    std::rewind(log.file);
    text.resize(std::fread(text.data(), 1, text.size(), log.file));
    return text;
  }

  TimeControl tc;
  long now = 0;
  const Clock clock = {readFixed, &now};
  Log log;
};

TEST_F(TimeControlTest, BudgetWithoutClockCommands) {
  now = 123456;
  computeMoveBudget();
  EXPECT_EQ(tc.turnStart, 123456);
  EXPECT_EQ(tc.centisecondsPerMove, 750);
  EXPECT_EQ(logText(), "Centiseconds per move = 750.\nMoves to timecheck = 40.\n");
}

TEST_F(TimeControlTest, MovesPerControlReloadAfterTheControl) {
  parseLevel(tc, "level 40 5 0\n");
  parseTime(tc, "time 30000\n");
  EXPECT_EQ(tc.timeMode, TimeMode::MovesPerControl);
  computeMoveBudget();
  EXPECT_EQ(tc.centisecondsPerMove, 750);
  for (int move = 0; move < 39; ++move) advanceTimeControl(tc);
  EXPECT_EQ(tc.movesToTimecheck, 1);
  advanceTimeControl(tc);
  EXPECT_EQ(tc.movesToTimecheck, 40);
}

TEST_F(TimeControlTest, IncrementalAndSuddenDeath) {
  parseLevel(tc, "level 0 5 3\n");
  parseTime(tc, "time 30000\n");
  EXPECT_EQ(tc.timeMode, TimeMode::Incremental);
  computeMoveBudget();
  EXPECT_EQ(tc.centisecondsPerMove, 1300);
  advanceTimeControl(tc);
  advanceTimeControl(tc);
  EXPECT_EQ(tc.movesToTimecheck, -2);  // counts on below zero, unused
}

TEST_F(TimeControlTest, ReadingStopsAtTheFirstFieldThatIsNoInteger) {
  parseLevel(tc, "level 0 5 7\n");
  parseLevel(tc, "level 40 0:30 0\n");
  EXPECT_EQ(tc.movesPerControl, 40);
  EXPECT_EQ(tc.incrementSeconds, 7);
  EXPECT_EQ(tc.timeMode, TimeMode::MovesPerControl);
  // Nothing readable: the steps after the reading still run.
  tc.movesToTimecheck = 3;
  parseLevel(tc, "levelx\n");
  EXPECT_EQ(tc.movesToTimecheck, 40);
  parseTime(tc, "timeless 500\n");  // the command word is skipped whatever its length
  EXPECT_EQ(tc.timeLeft, 500);
  parseTime(tc, "time x\n");
  EXPECT_EQ(tc.timeLeft, 500);
  parseMovesToTimecheck(tc, "mtt -4\n");
  EXPECT_EQ(tc.movesToTimecheck, -4);
}

TEST_F(TimeControlTest, LastMoveBeforeTheControlKeepsAMargin) {
  parseMovesToTimecheck(tc, "mtt 1\n");
  parseTime(tc, "time 1000\n");
  EXPECT_EQ(tc.timeLeft, 910);
  parseTime(tc, "time 150\n");
  EXPECT_EQ(tc.timeLeft, 150);
  parseTime(tc, "time 200\n");
  EXPECT_EQ(tc.timeLeft, 200);
}

TEST_F(TimeControlTest, BudgetsAtTheEdges) {
  struct Case {
    const char* mtt;
    const char* time;
    int budget;
  };
  const Case cases[] = {
      {"mtt 0", "time 3000", 100},                  // no moves left to count: as sudden death
      {"mtt 5", "time 0", 0},                       // spent: the search stops at its first poll
      {"mtt -2", "time 3000", -1500},               // a negative count gives a negative budget
      {"mtt -1", "time -2147483648", INT_MAX},      // no overflow
      {"mtt 1", "time 99999999999", INT_MAX - 90},  // clamped to the int range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mtt) + " " + c.time);
    parseMovesToTimecheck(tc, c.mtt);
    parseTime(tc, c.time);
    computeMoveBudget();
    EXPECT_EQ(tc.centisecondsPerMove, c.budget);
  }
}

TEST_F(TimeControlTest, ACountRunOutWithoutLevelFallsBackToSuddenDeath) {
  for (int move = 0; move < 40; ++move) advanceTimeControl(tc);
  EXPECT_EQ(tc.movesToTimecheck, 0);
  parseTime(tc, "time 6000\n");
  computeMoveBudget();
  EXPECT_EQ(tc.centisecondsPerMove, 200);
}

// The soft and hard limits of the strong style never reach the clock's end:
// {time left, moves to the control (0: incremental), increment, soft, hard}.
TEST(StrongTime, LimitsStayWithinTheClock) {
  const struct {
    int timeLeft, movesToGo, increment, soft, hard;
  } cases[] = {
      {2000, 40, 0, 33, 144},  // 40 moves in 20 seconds, at the start
      {300, 3, 0, 61, 132},    // three moves left on 3 seconds
      {100, 1, 0, 34, 34},     // the last move before the control
      {6000, 0, 1, 216, 927},  // one minute and one second a move
      {0, 10, 0, 1, 1},        // a flag about to fall
      {-50, 0, 0, 1, 1},       // and one that has
  };
  for (const auto& c : cases) {
    TimeControl tc;
    resetTimeControl(tc);
    tc.timeLeft = c.timeLeft;
    tc.movesToTimecheck = c.movesToGo;
    tc.movesPerControl = c.movesToGo;
    tc.incrementSeconds = c.increment;
    tc.timeMode = c.movesToGo > 0 ? TimeMode::MovesPerControl : TimeMode::Incremental;
    SearchLimits limits{};
    setStrongTimeLimits(tc, limits);
    EXPECT_EQ(limits.softCentiseconds, c.soft) << c.timeLeft << " " << c.movesToGo;
    EXPECT_EQ(limits.hardCentiseconds, c.hard) << c.timeLeft << " " << c.movesToGo;
    EXPECT_LE(limits.softCentiseconds, limits.hardCentiseconds);
    if (c.timeLeft > 0) {
      EXPECT_LE(limits.hardCentiseconds, c.timeLeft / 2);
    }
  }
}

TEST(TimePlan, SharesTheClockAndNeverSpendsItAll) {
  struct Case {
    ClockState clock;
    long softAtLeast, softAtMost;
  };
  const Case cases[] = {
      {{20000, 0, 40, 0}, 450, 500},      // 40 moves in 20 s
      {{20000, 0, 1, 0}, 9000, 10000},    // the last move before the control: half
      {{60000, 1000, 0, 0}, 2600, 2800},  // a minute and a second a move
      {{1000, 10, 0, 0}, 30, 40},         // one second left, an increment of 0.01 s
      {{1000, 5000, 0, 0}, 400, 490},     // a large increment does not borrow from the clock
      {{50, 0, 0, 0}, 1, 10},             // almost nothing left
      {{-500, 0, 0, 0}, 1, 1},            // a clock already run out
      {{0, 0, 0, 3000}, 2970, 2970},      // st 3
      {{0, 0, 0, 100}, 80, 80},           // a tenth of a second a move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clock.timeLeftMs << " ms, +" << c.clock.incrementMs << ", "
                                    << c.clock.movesToGo << " to go, " << c.clock.moveTimeMs << " a move");
    const TimePlan plan = planMoveTime(c.clock);
    EXPECT_GE(plan.softMs, c.softAtLeast);
    EXPECT_LE(plan.softMs, c.softAtMost);
    EXPECT_GE(plan.hardMs, plan.softMs);
    if (c.clock.moveTimeMs == 0 && c.clock.timeLeftMs > MoveOverheadMs) {
      EXPECT_LT(plan.hardMs, c.clock.timeLeftMs - MoveOverheadMs) << "the hard limit stays inside the clock";
    }
  }
}

// Moves to the next control, the count xboard's level sets and the game wears down.
// A fixed time per move is searched to its end: the strong search's soft
// limit, after which no iteration begins, is the hard one; on a clock it
// stops iterating early, to save time for later moves.
TEST(TimePlan, AFixedTimeIsUsedWhole) {
  SearchLimits limits{};
  setPlannedTime(limits, planMoveTime({0, 0, 0, 3000}));
  EXPECT_EQ(limits.hardCentiseconds, 297);
  EXPECT_EQ(limits.softCentiseconds, limits.hardCentiseconds);
  setPlannedTime(limits, planMoveTime({60000, 0, 20, 0}));
  EXPECT_LT(limits.softCentiseconds, limits.hardCentiseconds);
}

TEST(TimePlan, MovesToTheNextControl) {
  EXPECT_EQ(movesToNextControl(40, 0), 40);
  EXPECT_EQ(movesToNextControl(40, 39), 1);
  EXPECT_EQ(movesToNextControl(40, 40), 40) << "a new control begins";
  EXPECT_EQ(movesToNextControl(0, 12), 0) << "one control for the whole game";
}

// From a start with Black to move, xboard fills White's clock up after its
// 39th move, other GUIs after its 40th: the plan never counts on the earlier.
TEST(TimePlan, MovesToTheNextControlWhenBlackBegan) {
  struct Case {
    int plies;
    bool blackBegan;
    int movesToGo;
  } const cases[] = {
      {0, false, 40}, {78, false, 1}, {79, false, 1}, {80, false, 40},  // White's start: each side's 40th move
      {0, true, 40},  {78, true, 1},  {80, true, 40},                   // Black's moves from Black's start
      {1, true, 40},  {75, true, 3},  {77, true, 2},                    // White's 1st, 38th and 39th
      {79, true, 40}, {81, true, 40}, {157, true, 2}, {159, true, 40},  // White's 40th, 41st, 79th, 80th
  };
  for (const Case& c : cases)
    EXPECT_EQ(movesToXboardControl(40, c.plies, c.blackBegan), c.movesToGo) << c.plies << " " << c.blackBegan;
  EXPECT_EQ(movesToXboardControl(0, 79, true), 0) << "one control for the whole game";
}

}  // namespace

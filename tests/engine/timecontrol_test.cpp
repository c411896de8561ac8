/*
 * Checks the time control kept in a TimeControl object: the parse functions write the protocol's
 * numbers into it, computeMoveBudget derives the centiseconds for the next move, and
 * advanceTimeControl counts a move off. Clock and log are passed in as well, so the tests share no
 * global state. The fixture's own computeMoveBudget hides the global function and hands it these
 * three objects.
 */
#include "engine/timecontrol.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The context is the address of a long, so a test sets the time by assigning to that variable.
long readFixed(void* context) { return *static_cast<long*>(context); }

// The framework builds a new fixture object for every test, so each one starts with time 0 and an
// empty log file.
class TimeControlTest : public testing::Test {
 protected:
  void SetUp() override { resetTimeControl(tc); }
  void TearDown() override { closeLog(log); }

  // The budget step, its log lines dropped.
  void computeMoveBudget() { ::computeMoveBudget(tc, clock, log); }

  std::string logText() {
    // Flushed first, the file's write position equals the length of the text. Reading starts from
    // the beginning, so call this after the last write.
    std::fflush(log.file);
    std::string text(static_cast<std::size_t>(std::ftell(log.file)), '\0');
    std::rewind(log.file);
    text.resize(std::fread(text.data(), 1, text.size(), log.file));
    return text;
  }

  TimeControl tc;
  long now = 0;
  // Holds the address of now, not its value: a later assignment is seen at the next reading.
  const Clock clock = {readFixed, &now};
  Log log = {std::tmpfile()};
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
  // 30000 / 40, the time left shared evenly over the moves to the control.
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
  // 30000 / 30 = 1000 for the share of the clock, plus 3 seconds of increment as 300.
  EXPECT_EQ(tc.centisecondsPerMove, 1300);
  advanceTimeControl(tc);
  advanceTimeControl(tc);
  EXPECT_EQ(tc.movesToTimecheck, -2);  // counts on below zero, unused
}

TEST_F(TimeControlTest, ReadingStopsAtTheFirstFieldThatIsNoInteger) {
  parseLevel(tc, "level 0 5 7\n");
  // The second field is read as 0 up to the colon. The third is never reached, which leaves the
  // increment at 7, while the 40 already read switches the mode.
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
  // A failed reading leaves the old value; it does not set it to 0.
  parseTime(tc, "time x\n");
  EXPECT_EQ(tc.timeLeft, 500);
  parseMovesToTimecheck(tc, "mtt -4\n");
  EXPECT_EQ(tc.movesToTimecheck, -4);
}

// 1000 - 90 = 910. The margin depends on the count, so mtt has to come before time, and a clock of
// 200 or less here is left as it is.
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
  // By rows: 3000 / 30 = 100, 0 / 5 = 0, 3000 / -2 = -1500, then a quotient of 2147483648 cut to
  // INT_MAX, and a time cut to INT_MAX before the margin of 90 comes off.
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
  // No level was given, so the 40th step ends at 0 and does not reload. The budget falls to 6000 /
  // 30 = 200.
  for (int move = 0; move < 40; ++move) advanceTimeControl(tc);
  EXPECT_EQ(tc.movesToTimecheck, 0);
  parseTime(tc, "time 6000\n");
  computeMoveBudget();
  EXPECT_EQ(tc.centisecondsPerMove, 200);
}

}  // namespace

#include "engine/timeplan.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace

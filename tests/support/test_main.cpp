/*
 * Builds the board tables once, before GoogleTest runs the tests.
 */
#include <gtest/gtest.h>

#include "board/tables.h"

// A failed test makes the exit status 1.
int main(int argc, char** argv) {
  buildTables();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

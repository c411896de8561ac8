#include "eval/strong/params.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// params.inc is the tuner's text: a table edited by hand in another layout,
// or a field the writer does not know, shows here.
TEST(ParamsTest, TheFileIsWhatTheTunerWrites) {
  std::ifstream in(std::string(KAISLA_SOURCE_DIR) + "/src/eval/strong/params.inc");
  ASSERT_TRUE(in);
  std::ostringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str(), writeParams(Params));
}

// The fields tile the table in the record's order, so the tuner's pairs are
// the record's.
TEST(ParamsTest, FieldsCoverTheTableInOrder) {
  int next = 0;
  for (int f = 0; f < ParamFieldCount; ++f) {
    EXPECT_EQ(ParamFields[f].first, next) << ParamFields[f].name;
    EXPECT_EQ(ParamFields[f].count == 64, ParamFields[f].shape == ParamShape::Squares) << ParamFields[f].name;
    next += ParamFields[f].count;
  }
  EXPECT_EQ(next, ParamCount);
  EXPECT_EQ(paramIndex(Params.trappedRook), ParamCount - 1);
  EXPECT_EQ(paramIndex(Params.kingSquares[63]), ParamFields[10].first + 63);

  Pair pairs[ParamCount];
  paramsToPairs(Params, pairs);
  EXPECT_EQ(pairs[paramIndex(Params.rookValue)].eg, Params.rookValue.eg);
  EXPECT_EQ(writeParams(paramsFromPairs(pairs)), writeParams(Params));
}

}  // namespace

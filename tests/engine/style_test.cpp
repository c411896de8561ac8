/*
 * Checks the names of the search styles and what each style sets up in an engine. The strong style
 * is played through the whole protocol loop, with a script as input and the output captured, and
 * the engine is then inspected for its threads and its hash table.
 */
#include "engine/style.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "protocol/gameloop.h"
#include "search/strong/search.h"
#include "support/engine_fixture.h"

namespace {

TEST(StrongStyle, StyleNamesReadBack) {
  SearchStyle style = SearchStyle::Classic;
  EXPECT_TRUE(parseStyle("strong", style));
  EXPECT_EQ(style, SearchStyle::Strong);
  EXPECT_STREQ(styleName(style), "strong");
  EXPECT_FALSE(parseStyle("Strong", style));
  EXPECT_EQ(style, SearchStyle::Strong) << "a wrong name changes nothing";
  EXPECT_TRUE(parseStyle("classic", style));
  EXPECT_STREQ(styleName(style), "classic");
}

// The classic engine sets nothing of the strong style up.
TEST(StrongStyle, ClassicEngineHasNoTable) {
  TestEngine engine;
  EXPECT_EQ(engine->style, SearchStyle::Classic);
  EXPECT_FALSE(engine->strong.workers[0]);
}

// A strong engine on two threads plays over the protocol; "new" empties
// its table.
std::string playStrong(const std::string& input, Engine& engine) {
  // The caller owns the engine, so its table can still be examined after the loop has ended.
  // Without log, book or a time-based seed, the run depends on no outside files and the seed does
  // not change between runs.
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  EngineSetup setup;
  setup.input = in;
  setup.output = out;
  setup.logPath = nullptr;
  setup.bookPath = nullptr;
  setup.seedFromTime = false;
  setup.style = SearchStyle::Strong;
  setup.threads = 2;
  setup.hashMegabytes = 2;
  runEngine(engine, setup);
  std::rewind(out);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, got);
  std::fclose(in);
  std::fclose(out);
  return text;
}

TEST(StrongStyle, PlaysOnTwoThreadsAndForgetsOnNew) {
  const auto engine = std::make_unique<Engine>();
  const std::string played = playStrong("level 40 1 0\ntime 200\notim 200\ngo\n", *engine);
  // The pattern is anchored at the end, so the move must be the last line written.
  EXPECT_TRUE(std::regex_search(played, std::regex("\nmove [a-h][1-8][a-h][1-8]\n$"))) << played;
  // An assertion that ends the test, since the checks below make sense only for an engine that was
  // set up as strong.
  ASSERT_TRUE(engine->strong.workers[1]);
  EXPECT_EQ(engine->strong.threads, 2);
  // Two megabytes are 2 << 20 = 2097152 bytes, and the buckets must fill them exactly.
  EXPECT_EQ(engine->strong.table.bucketCount * BucketEntries * sizeof(TableEntry), std::size_t{2} << 20);
  EXPECT_GT(tableFullness(engine->strong.table), 0);

  // "new" comes after "go", so the search has filled the table before it is emptied, and the move
  // is still the last output.
  const std::string again = playStrong("level 40 1 0\ntime 200\notim 200\ngo\nnew\n", *engine);
  EXPECT_TRUE(std::regex_search(again, std::regex("\nmove [a-h][1-8][a-h][1-8]\n$"))) << again;
  EXPECT_EQ(tableFullness(engine->strong.table), 0);
}

}  // namespace

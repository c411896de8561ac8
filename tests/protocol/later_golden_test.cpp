// Golden transcripts of the later protocols (xboard protocol 2, UCI), run in
// this process with repeatable timing: each tests/golden/later/<case>.in is
// read by the protocol-1 interpreter up to the line that chooses the protocol
// ("protover 2" or "uci"), and the rest is served as a script (an empty line
// marks where the GUI waits for the engine before it sends more), on a clock
// that advances 10 ms at every reading. Standard output and the log must
// equal <case>.out and <case>.log byte for byte; a <case>.book is the book.
//
// KAISLA_GOLDEN_UPDATE=1 rewrites the expected files from this run.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "protocol/gameloop.h"
#include "protocol/linesource.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

long readTenMillisecondClock(void* context) { return *static_cast<long*>(context) += 10; }

struct Transcript {
  std::string output, log;
};

// Runs one case; `folder` is a scratch folder for the log.
Transcript runCase(const fs::path& input, const fs::path& folder) {
  const std::string text = readFile(input);
  // The protocol-1 part ends with the line that chooses the later protocol.
  std::size_t split = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.rfind("protover", 0) == 0 || line == "uci") {
      split = at;
      break;
    }
  }
  std::FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, split, in);
  std::rewind(in);
  std::FILE* out = std::tmpfile();
  ScriptSource script;
  loadScript(script, text.substr(split));
  LineSource lines = scriptSource(script);

  long clock = 0;
  const fs::path book = fs::path(input).replace_extension(".book");
  const std::string logPath = (folder / "logfile.txt").string();
  const std::string bookPath = book.string();
  EngineSetup setup;
  setup.input = in;
  setup.output = out;
  setup.logPath = logPath.c_str();
  setup.bookPath = fs::exists(book) ? bookPath.c_str() : nullptr;
  setup.clock = {readTenMillisecondClock, &clock};
  setup.seedFromTime = false;
  setup.bookSeed = 7;
  const auto engine = std::make_unique<Engine>();
  EXPECT_EQ(runEngine(*engine, setup, &lines), 0);

  Transcript t;
  std::fflush(out);
  std::rewind(out);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) t.output.append(buffer, got);
  std::fclose(in);
  std::fclose(out);
  t.log = readFile(folder / "logfile.txt");
  return t;
}

std::vector<fs::path> cases() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(KAISLA_SOURCE_DIR "/tests/golden/later"))
    if (entry.path().extension() == ".in") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

class LaterGolden : public testing::TestWithParam<fs::path> {};

TEST_P(LaterGolden, MatchesItsTranscript) {
  const fs::path input = GetParam();
  char pattern[] = "/tmp/kaisla-later-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  const Transcript t = runCase(input, folder);
  fs::remove_all(folder);

  const fs::path out = fs::path(input).replace_extension(".out"), log = fs::path(input).replace_extension(".log");
  const char* update = std::getenv("KAISLA_GOLDEN_UPDATE");
  if (update && std::string(update) == "1") {
    writeFile(out, t.output);
    writeFile(log, t.log);
    return;
  }
  EXPECT_EQ(t.output, readFile(out)) << input;
  EXPECT_EQ(t.log, readFile(log)) << input;
}

INSTANTIATE_TEST_SUITE_P(Cases, LaterGolden, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<fs::path>& info) { return info.param.stem().string(); });

}  // namespace

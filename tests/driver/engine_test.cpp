/*
 * Runs the whole engine on scripted input in a temporary folder and compares its output and
 * logfile.txt. A run goes through ProtocolStreams and runEngine in this process, so global
 * settings and signal handlers outlive it; the tests use this to check that a new run resets the
 * settings and that signals stay ignored.
 */
#include "driver/engine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver/game.h"
#include "driver/streams.h"

namespace {

// Runs the engine on a script in a fresh folder, as the program would run.
class EngineRun : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaisla-engine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    home_ = std::filesystem::current_path();
    // The engine opens its files by relative name, so the working directory decides where they
    // land.
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    // The folder is left before it is deleted.
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
  }

  struct Result {
    std::string output, log;
  };

  Result run(const std::string& script) {
    // The streams must be in place before runEngine starts reading.
    ProtocolStreams io(script);
    EXPECT_EQ(runEngine(), 0);
    std::ifstream file("logfile.txt", std::ios::binary);
    std::stringstream log;
    log << file.rdbuf();
    return {io.output(), log.str()};
  }

  std::filesystem::path folder_, home_;
};

const std::string TimeLines = "Centiseconds per move = 750.\nMoves to timecheck = 40.\n";

TEST_F(EngineRun, TheEndOfInputEndsAsQuit) {
  // "quit" without its newline is no command, and then the input ends.
  const Result r = run("force\ne2e4\nquit");
  EXPECT_EQ(r.output, "Illegal move: quit\nSTM=1\n");
  EXPECT_TRUE(r.log.ends_with("g8h6 Illegal move: quit\nSTM=1, current ply=1\n" + TimeLines)) << r.log;
  // The exact match also shows that a second run replaces the log instead of adding to it.
  EXPECT_EQ(run("").log, "Auki on!\n" + TimeLines);
}

TEST_F(EngineRun, EachRunStartsAfresh) {
  std::ofstream("book.txt") << "e2e4 e7e5\n";
  const std::string script = "force\ne2e4\ne7e5\ndisplay\ndraw\nquit\n";
  const Result first = run(script);
  // A run that leaves every setting and record changed, and the book off.
  run("level 1 1 1\ntime 5\nmtt 3\nforce\nd2d4\nedit\n#\nKe1\n.\nping\n");
  // This proves that the middle run did change a global, so the reset checked below means
  // something.
  EXPECT_FALSE(useBook);
  const Result again = run(script);
  EXPECT_EQ(again.output, first.output);
  EXPECT_EQ(again.log, first.log);
  EXPECT_TRUE(useBook);
}

TEST_F(EngineRun, RunsOnWithoutALog) {
  std::filesystem::create_directory("logfile.txt");  // cannot be opened as a file
  testing::internal::CaptureStderr();
  ProtocolStreams io("force\ne2e4\ndisplay\nquit\n");
  EXPECT_EQ(runEngine(), 0);
  const std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
  // The gap on the e-file is White's second rank after e2e4, so play went on without the log.
  EXPECT_NE(io.output().find("| P | P | P | P |   | P | P | P |"), std::string::npos);
}

TEST_F(EngineRun, IgnoresTheSignalsXboardSends) {
  run("quit\n");
  for (int signal : {SIGINT, SIGTERM}) {
    // std::signal returns the earlier handler, which is how the setting left by the run is read.
    const auto previous = std::signal(signal, SIG_IGN);
    EXPECT_EQ(previous, SIG_IGN) << signal;
  }
}

}  // namespace

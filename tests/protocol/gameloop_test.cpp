#include "protocol/gameloop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "protocol/session.h"
#include "protocol/xboard1.h"
#include "rules/gameend.h"
#include "support/engine_fixture.h"
#include "support/fixtures.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string contents(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
  return text;
}

std::FILE* fileWith(const std::string& text) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  return file;
}

// A clock that advances 50 ms at every reading: searches end after a fixed
// number of clock polls, so a run is a function of its input alone.
long readSteppingClock(void* context) { return *static_cast<long*>(context) += 50; }

// Runs the engine on a script in a fresh folder, as the program would run.
class EngineRun : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kaisla-engine-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
  }

  struct Result {
    std::string output, log;
  };

  Result run(const std::string& script, EngineSetup setup = {}, LineSource* laterLines = nullptr) {
    std::FILE* in = fileWith(script);
    std::FILE* out = std::tmpfile();
    setup.input = in;
    setup.output = out;
    EXPECT_EQ(runEngine(*engine_, setup, laterLines), 0);
    Result result = {contents(out), readFile("logfile.txt")};
    std::fclose(in);
    std::fclose(out);
    return result;
  }

  const std::unique_ptr<Engine> engine_ = std::make_unique<Engine>();
  std::filesystem::path folder_, home_;
};

const std::string TimeLines = "Centiseconds per move = 750.\nMoves to timecheck = 40.\n";

TEST_F(EngineRun, TheEndOfInputEndsAsQuit) {
  // "quit" without its newline is no command, and then the input ends.
  const Result r = run("force\ne2e4\nquit");
  EXPECT_EQ(r.output, "Illegal move: quit\nSTM=1\n");
  EXPECT_TRUE(r.log.ends_with("g8h6 Illegal move: quit\nSTM=1, current ply=1\n" + TimeLines)) << r.log;
  EXPECT_EQ(run("").log, "Auki on!\n" + TimeLines);
}

TEST_F(EngineRun, EachRunStartsAfresh) {
  std::ofstream("book.txt") << "e2e4 e7e5\n";
  const std::string script = "force\ne2e4\ne7e5\ndisplay\ndraw\nquit\n";
  const Result first = run(script);
  // A run that leaves every setting and record changed, and the book off.
  run("level 1 1 1\ntime 5\nmtt 3\nforce\nd2d4\nedit\n#\nKe1\n.\nping\n");
  EXPECT_FALSE(engine_->game.useBook);
  const Result again = run(script);
  EXPECT_EQ(again.output, first.output);
  EXPECT_EQ(again.log, first.log);
  EXPECT_TRUE(engine_->game.useBook);
}

TEST_F(EngineRun, RunsOnWithoutALog) {
  std::filesystem::create_directory("logfile.txt");  // cannot be opened as a file
  testing::internal::CaptureStderr();
  const Result r = run("force\ne2e4\ndisplay\nquit\n");
  const std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
  EXPECT_NE(r.output.find("| P | P | P | P |   | P | P | P |"), std::string::npos);
}

// Without a --log switch the GUI's first lines tell where the log goes:
// logfile.txt in the working folder for protocol 1, a file of its own in the
// state folder for the later protocols, whose GUIs choose the working folder.
TEST_F(EngineRun, TheProtocolChoosesWhereTheLogGoes) {
  setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
  const std::string plain = run("force\ne2e4\nquit\n").log;
  struct Case {
    const char* script;
    bool later;
    const char* logBegins;
  };
  const Case cases[] = {
      {"force\ne2e4\nquit\n", false, "Auki on!\nforce\ne2e4\n"},
      {"xboard\nnew\nquit\n", false, "Auki on!\nxboard\nnew\n"},
      {"xboard\nprotover 1\nquit\n", false, "Auki on!\nxboard\nprotover 1\n"},
      {"", false, "Auki on!\nCentiseconds per move"},
      {"uci\nquit\n", true, "Auki on!\nuci\n"},
      {"xboard\nprotover 2\nquit\n", true, "Auki on!\nxboard\nprotover 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::filesystem::remove_all(folder_ / "state");
    std::filesystem::remove("logfile.txt");
    EngineSetup setup;
    setup.logByProtocol = true;
    const std::string log = run(c.script, setup).log;
    const std::filesystem::path stateLogs = folder_ / "state" / "kaisla";
    if (!c.later) {
      EXPECT_EQ(log.rfind(c.logBegins, 0), 0u) << log;
      EXPECT_FALSE(std::filesystem::exists(stateLogs));
      continue;
    }
    EXPECT_FALSE(std::filesystem::exists("logfile.txt")) << "the GUI's folder is left as it was";
    int logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(stateLogs)) {
      EXPECT_EQ(readFile(entry.path().string()).rfind(c.logBegins, 0), 0u);
      ++logs;
    }
    EXPECT_EQ(logs, 1);
  }
  std::filesystem::remove("logfile.txt");
  EngineSetup setup;
  setup.logByProtocol = true;
  EXPECT_EQ(run("force\ne2e4\nquit\n", setup).log, plain) << "protocol 1 logs as it does with its file named";
  unsetenv("XDG_STATE_HOME");
}

// GNOME Chess speaks protocol 2 without ever sending "protover": with
// --xboard the engine answers its first lines as protocol 2 does, and sends
// its features only when asked.
TEST_F(EngineRun, SpeaksProtocolTwoFromTheFirstLineWhenAsked) {
  EngineSetup setup;
  setup.speakXboard = true;
  setup.bookPath = nullptr;
  // An empty line: the GUI waits for the engine's move.
  auto speak = [&](const std::string& script) {
    ScriptSource lines;
    loadScript(lines, script);
    LineSource source = scriptSource(lines);
    return run("", setup, &source).output;
  };
  const std::string gnome = speak("xboard\nrandom\neasy\nnew\nsd 1\ne2e4\n\nping 3\nforce\nundo\nundo\nping 4\nquit\n");
  EXPECT_EQ(gnome.find("feature"), std::string::npos) << gnome;
  EXPECT_EQ(gnome.find("Error"), std::string::npos) << gnome;
  EXPECT_EQ(gnome.find("Illegal"), std::string::npos) << gnome;
  EXPECT_NE(gnome.find("move "), std::string::npos) << gnome;
  EXPECT_NE(gnome.find("pong 4"), std::string::npos) << gnome;
  const std::string asked = speak("xboard\nprotover 2\nquit\n");
  EXPECT_EQ(asked.rfind("feature done=0\n", 0), 0u) << asked;
}

TEST_F(EngineRun, IgnoresTheSignalsXboardSends) {
  run("quit\n");
  for (int signal : {SIGINT, SIGTERM}) {
    const auto previous = std::signal(signal, SIG_IGN);
    EXPECT_EQ(previous, SIG_IGN) << signal;
  }
}

TEST_F(EngineRun, ThinkingLinesOnOutputAndInTheLog) {
  long now = 0;
  EngineSetup setup;
  setup.clock = {readSteppingClock, &now};
  setup.bookPath = nullptr;
  const Result r = run("force\ne2e4\ne7e5\ng1f3\nb8c6\ngo\nquit\n", setup);
  const std::regex thinking("(\\d+) (-?\\d+) 0 (\\d+) ((?:[a-h][1-8][a-h][1-8] )+)\n");
  std::istringstream lines(r.output);
  int depth = 1, iterations = 0;
  std::string line, lastMove;
  while (std::getline(lines, line)) {
    if (line.rfind("move ", 0) == 0) {
      lastMove = line.substr(5);
      break;
    }
    std::smatch m;
    const std::string withNewline = line + "\n";
    ASSERT_TRUE(std::regex_match(withNewline, m, thinking)) << "[" << line << "]";
    EXPECT_EQ(std::stoi(m[1]), ++depth);
    EXPECT_NE(r.log.find(withNewline), std::string::npos) << "the log has every thinking line: " << line;
    ++iterations;
  }
  EXPECT_GE(iterations, 3) << r.output;
  EXPECT_EQ(lastMove.size(), 4u) << r.output;
}

// A UCI GUI sends the whole game with each "position": a long game from a
// FEN (a Chess960 start) is a line of some ten thousand characters, read
// through the engine's own input reader. A game of as many plies as the
// engine keeps is taken whole; one ply more is refused as such, and the
// position before stays.
TEST_F(EngineRun, UciTakesAPositionOfTheLongestGameItKeeps) {
  EngineSetup setup;
  setup.bookPath = nullptr;
  const std::string start = "position fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1 moves";
  std::string moves;
  for (int i = 0; i < (MaxGamePlies - 4) / 4; ++i) moves += " d1c3 d8c6 c3d1 c6d8";
  moves += " e2e4 e7e5 d1c3 d8c6";
  ASSERT_GT(start.size() + moves.size(), 10000u);
  const Result r = run(
      "uci\nsetoption name UCI_Chess960 value true\n" + start + moves + "\n" + start + moves + " c3d5\nquit\n", setup);
  EXPECT_EQ(r.output.find("too long"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("info string position refused: move " + std::to_string(MaxGamePlies + 1) +
                          " \"c3d5\" is not legal\n"),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(samePosition(
      engine_->game.position,
      positionFromFen("bbq1nrkr/pppp1ppp/2n5/4p3/4P3/2N5/PPPP1PPP/BBQ1NRKR w HFhf - 2 1", Variant::Chess960)));
}

// The front ends read the game's position while the search runs (UCI takes
// the clock of its side to move at ponderhit): the search must not walk its
// tree on the game's own position.
TEST(EngineMove, TheGamePositionStaysPutDuringTheSearch) {
  TestEngine io;
  Engine& engine = *io;
  engine.game.position = positionFromFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  engine.game.useBook = false;
  struct Watch {
    Engine* engine;
    Position start;
    int polls = 0, moved = 0;
  } watch{&engine, engine.game.position};
  engine.search.report.context = &watch;
  engine.search.report.iteration = nullptr;
  engine.search.report.poll = [](void* context) {
    Watch& w = *static_cast<Watch*>(context);
    ++w.polls;
    if (!samePosition(w.engine->game.position, w.start)) ++w.moved;
    return false;
  };
  engine.search.limits.infinite = true;
  engine.search.limits.maxDepth = 5;
  const MoveEntry chosen = chooseEngineMove(engine);
  EXPECT_NE(chosen.move, 0u);
  EXPECT_GT(watch.polls, 5);
  EXPECT_EQ(watch.moved, 0) << "of " << watch.polls << " polls";
}

// The result line of each kind of game end, printed once, the engine then off.
TEST(GameEndLines, EachResultHasItsLine) {
  struct Case {
    const char* fen;
    const char* line;
  };
  const Case cases[] = {
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", "1-0 {White mates}\n"},
      {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", "0-1 {Black mates}\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}\n"},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", "1/2-1/2 {Draw by fifty rules}\n"},
      {"8/8/4k3/8/8/3KN3/8/8 w - - 0 1", "1/2-1/2 {No mating material}\n"},
      {"2b5/8/4k3/8/8/3K4/8/2B5 w - - 0 1", ""},  // opposite bishops play on
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    TestEngine io;
    io->game.position = positionFromFen(c.fen);
    const std::uint64_t nodesBefore = io->search.counters.node;
    const GameResult result = checkGameEnd(*io);
    EXPECT_EQ(io.output(), c.line);
    EXPECT_EQ(io->game.engineActive, result == GameResult::GoesOn);
    EXPECT_EQ(result == GameResult::GoesOn, std::string(c.line).empty());
    EXPECT_EQ(io->search.counters.ply, 0);
    if (std::string(c.fen).find_first_of("Qq") != std::string::npos) {
      EXPECT_GT(io->search.counters.node, nodesBefore) << "the trial moves of the mate test are counted";
    }
  }
}

TEST(GameEndLines, ThreefoldRepetitionInAPlayedGame) {
  TestEngine io("force\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\n");
  // The interpreter takes the moves; the game loop checks after each return.
  EXPECT_EQ(interpretCommands(*io), Interpreted::Quit);
  EXPECT_EQ(checkGameEnd(*io), GameResult::GoesOn);
  io.feed("f6g8\n");
  EXPECT_EQ(interpretCommands(*io), Interpreted::Quit);
  EXPECT_EQ(checkGameEnd(*io), GameResult::Repetition);
  EXPECT_EQ(io.output(), "1/2-1/2 {Threefold repetition}\n");
}

// Two engines in one process, each on its own thread with its own records,
// streams and log, play a game through pipes, a relay passing each one's
// moves to the other. Each engine's output and log must then equal those of
// a run of a fresh engine alone on the very input it was given: nothing is
// shared between them.
class TwoEngines : public testing::Test {
 protected:
  struct Side {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    long clock = 0;
    std::string logPath;
    std::string input;  // everything the relay wrote to it
    std::string output;
    int toEngine[2];                // pipe: relay -> engine
    int fromEngine[2];              // pipe: engine -> relay
    std::FILE* relayIn = nullptr;   // the relay writes here
    std::FILE* relayOut = nullptr;  // and reads here
    std::thread thread;

    EngineSetup setup(std::FILE* in, std::FILE* out) {
      EngineSetup s;
      s.input = in;
      s.output = out;
      s.logPath = logPath.c_str();
      s.bookPath = nullptr;
      s.clock = {readSteppingClock, &clock};
      return s;
    }

    void start() {
      ASSERT_EQ(pipe(toEngine), 0);
      ASSERT_EQ(pipe(fromEngine), 0);
      std::FILE* in = fdopen(toEngine[0], "r");
      std::FILE* out = fdopen(fromEngine[1], "w");
      std::setvbuf(out, nullptr, _IOLBF, 0);
      relayIn = fdopen(toEngine[1], "w");
      relayOut = fdopen(fromEngine[0], "r");
      thread = std::thread([this, in, out] {
        runEngine(*engine, setup(in, out));
        std::fclose(in);
        std::fclose(out);
      });
    }

    void send(const std::string& text) {
      input += text;
      std::fputs(text.c_str(), relayIn);
      std::fflush(relayIn);
    }

    // The next "move" line, everything read on the way kept in `output`.
    std::string nextMove() {
      char line[512];
      while (std::fgets(line, sizeof line, relayOut)) {
        output += line;
        if (std::string(line).rfind("move ", 0) == 0) return std::string(line + 5);
      }
      return "";
    }

    void finish() {
      send("quit\n");
      std::fclose(relayIn);
      char buffer[512];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, relayOut)) > 0;) output.append(buffer, got);
      thread.join();
      std::fclose(relayOut);
    }
  };

  void SetUp() override {
    char pattern[] = "/tmp/kaisla-two-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    white_.logPath = folder_ + "/white.log";
    black_.logPath = folder_ + "/black.log";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string folder_;
  Side white_, black_;
};

TEST_F(TwoEngines, PlayAGameThroughTheirStreamsWithoutSharingState) {
  white_.start();
  black_.start();
  white_.send("new\ngo\n");
  black_.send("new\n");
  for (int move = 0; move < 8; ++move) {
    const std::string byWhite = white_.nextMove();
    ASSERT_FALSE(byWhite.empty()) << white_.output;
    black_.send(byWhite);
    const std::string byBlack = black_.nextMove();
    ASSERT_FALSE(byBlack.empty()) << black_.output;
    white_.send(byBlack);
  }
  white_.finish();
  black_.finish();

  for (Side* side : {&white_, &black_}) {
    const std::string log = readFile(side->logPath);
    EXPECT_NE(log.find("Auki on!\n"), std::string::npos);
    // The same input alone, on a fresh engine and a fresh clock.
    Side alone;
    alone.logPath = folder_ + "/alone.log";
    std::FILE* in = fileWith(side->input);
    std::FILE* out = std::tmpfile();
    EXPECT_EQ(runEngine(*alone.engine, alone.setup(in, out)), 0);
    EXPECT_EQ(contents(out), side->output);
    EXPECT_EQ(readFile(alone.logPath), log);
    std::fclose(in);
    std::fclose(out);
  }
  EXPECT_NE(readFile(white_.logPath), readFile(black_.logPath));
}

}  // namespace

// The real engine binary in a process of its own, talked to through pipes as
// a GUI talks to it: protocol 2 reads commands while the engine thinks, and
// answers them in time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string enginePath() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "kaisla";
  const std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + "kaisla";
}

// The engine (`program`, by default the one built beside the tests, with
// `arguments`) in a scratch folder, its standard input and output on pipes,
// and the scratch folder's state/ as its state folder (where the later
// protocols keep their logs).
class EngineProcess {
 public:
  explicit EngineProcess(const std::string& program = enginePath(), const std::vector<std::string>& arguments = {}) {
    char pattern[] = "/tmp/kaisla-process-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "";
    int in[2], out[2];
    if (folder_.empty() || pipe(in) != 0 || pipe(out) != 0) return;
    std::vector<char*> argv{const_cast<char*>("kaisla")};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(126);
      setenv("XDG_STATE_HOME", (folder_ + "/state").c_str(), 1);
      dup2(in[0], 0), dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    close(in[0]), close(out[1]);
    toEngine_ = in[1];
    fromEngine_ = out[0];
  }
  ~EngineProcess() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (toEngine_ >= 0) close(toEngine_);
    if (fromEngine_ >= 0) close(fromEngine_);
    std::filesystem::remove_all(folder_);
  }

  bool started() const { return pid_ > 0; }

  void signal(int number) { kill(pid_, number); }

  void closeInput() {
    close(toEngine_);
    toEngine_ = -1;
  }

  void send(const std::string& text) {
    EXPECT_EQ(write(toEngine_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  // The next line that starts with `prefix`, within `limitMs`; empty if none came.
  std::string waitFor(const std::string& prefix, int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
      const std::size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        const std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        transcript_ += line + "\n";
        if (line.rfind(prefix, 0) == 0) return line;
        continue;
      }
      const int left =
          static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      if (left <= 0) return "";
      pollfd p = {fromEngine_, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(fromEngine_, buffer, sizeof buffer);
      if (got <= 0) return "";
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Waits for the process to end within `limitMs`: its exit status, minus the
  // signal that ended it, or StillRunning.
  static constexpr int StillRunning = -1000;
  int waitExit(int limitMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : StillRunning;
      }
      usleep(2000);
    }
    return StillRunning;
  }

  // The log: the later protocols write theirs to the state folder and
  // leave the working folder as it was.
  std::string log() const {
    std::string path;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_ + "/state/kaisla", error))
      path = entry.path().string();
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/logfile.txt")) << "a log in the working folder";
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  const std::string& transcript() const { return transcript_; }

 private:
  std::string folder_, pending_, transcript_;
  pid_t pid_ = -1;
  int toEngine_ = -1, fromEngine_ = -1;
  bool exited_ = false;
};

long millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A middle game with plenty to think about.
const char* const Middlegame = "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9";

TEST(Protocol2Process, MoveNowPingAndQuitAreAnsweredWhileThinking) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  engine.send("xboard\nprotover 2\n");
  ASSERT_NE(engine.waitFor("feature done=1", 5000), "") << engine.transcript();
  engine.send(std::string("new\nforce\nsetboard ") + Middlegame +
              "\nlevel 0 60 0\ntime 600000\notim 600000\npost\ngo\n");
  ASSERT_NE(engine.waitFor("6 ", 20000), "") << "thinking\n" << engine.transcript();

  // Move now: the move comes at once, and the ping after it.
  const auto asked = Clock::now();
  engine.send("?\nping 11\n");
  const std::string move = engine.waitFor("move ", 5000);
  const long reaction = millisecondsSince(asked);
  ASSERT_NE(move, "") << engine.transcript();
  EXPECT_LT(reaction, 2000) << "the move came " << reaction << " ms after \"?\"";
  EXPECT_EQ(engine.waitFor("pong 11", 5000), "pong 11");

  // A ping during analysis is answered at once; quit ends the process.
  engine.send("force\nanalyze\n");
  ASSERT_NE(engine.waitFor("5 ", 20000), "") << engine.transcript();
  engine.send("ping 12\n");
  EXPECT_EQ(engine.waitFor("pong 12", 5000), "pong 12");
  const auto quitAt = Clock::now();
  engine.send("quit\n");
  EXPECT_EQ(engine.waitExit(5000), 0);
  EXPECT_LT(millisecondsSince(quitAt), 2000);
  const std::string log = engine.log();
  EXPECT_NE(log.find("ping 12\npong 12\n"), std::string::npos) << log.substr(0, 2000);
}

TEST(Protocol2Process, NewWhileThinkingDropsTheStaleMove) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  engine.send("xboard\nprotover 2\n");
  ASSERT_NE(engine.waitFor("feature done=1", 5000), "");
  engine.send(std::string("new\nforce\nsetboard ") + Middlegame + "\nlevel 0 60 0\ntime 600000\npost\ngo\n");
  ASSERT_NE(engine.waitFor("5 ", 20000), "") << engine.transcript();
  engine.send("force\nnew\nping 21\n");
  const std::string answer = engine.waitFor("pong 21", 5000);
  EXPECT_EQ(answer, "pong 21");
  EXPECT_EQ(engine.transcript().find("move "), std::string::npos) << "a move after force/new:\n" << engine.transcript();
  // The new game goes on from the start position: 1.e4 is legal and answered.
  engine.send("level 40 0:05 0\ntime 500\notim 500\nusermove e2e4\n");
  const std::string reply = engine.waitFor("move ", 5000);
  EXPECT_NE(reply, "") << engine.transcript();
  engine.send("quit\n");
  EXPECT_EQ(engine.waitExit(5000), 0);
}

// Protocol 1 ignores the signals xboard sends with every move; the later
// protocols tell the GUI not to send any, and a GUI that ends the engine with
// SIGTERM (PyChess does) ends it.
TEST(Protocol2Process, SigtermEndsTheEngine) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  engine.send("xboard\nprotover 2\n");
  ASSERT_NE(engine.waitFor("feature done=1", 5000), "");
  engine.send("ping 1\n");
  ASSERT_EQ(engine.waitFor("pong 1", 5000), "pong 1");
  engine.signal(SIGTERM);
  EXPECT_EQ(engine.waitExit(5000), -SIGTERM);
  EXPECT_NE(engine.log().find("ping 1\npong 1\n"), std::string::npos) << "the log up to then is on disk";
}

// A GUI that goes away without "quit" closes the engine's input: an analysis
// that only the GUI could end ends with it.
TEST(Protocol2Process, TheEndOfInputEndsAnAnalysis) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  engine.send(std::string("xboard\nprotover 2\nnew\nforce\nsetboard ") + Middlegame + "\npost\nanalyze\n");
  ASSERT_NE(engine.waitFor("5 ", 20000), "") << engine.transcript();
  engine.closeInput();
  EXPECT_EQ(engine.waitExit(5000), 0);
}

// An installed engine (a copy under PREFIX/games, its book under
// PREFIX/share/games/kaisla) started where there is no book.txt opens its
// first game from the installed book in every later protocol, also when
// the GUI never says "new": GNOME Chess sends "xboard", "random", its
// options, then "force", the move and "go". The book's only reply, 1...g5,
// is one no search would choose.
TEST(InstalledEngineProcess, TheFirstGameOpensFromTheInstalledBook) {
  char pattern[] = "/tmp/kaisla-prefix-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path prefix = pattern;
  std::filesystem::create_directories(prefix / "games");
  std::filesystem::create_directories(prefix / "share/games/kaisla");
  std::filesystem::copy_file(enginePath(), prefix / "games/kaisla");
  std::ofstream(prefix / "share/games/kaisla/book.txt") << "e2e4 g7g5\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* lines;
    const char* moveWord;  // the line with the engine's move begins with it
  };
  const Case cases[] = {
      {{"--xboard"}, "xboard\nrandom\noption UCI_LimitStrength=0\nforce\ne2e4\ngo\n", "move "},
      {{}, "xboard\nprotover 2\nforce\nusermove e2e4\ngo\n", "move "},
      {{}, "xboard\nprotover 2\nnew\nusermove e2e4\n", "move "},
      {{}, "uci\nposition startpos moves e2e4\ngo wtime 60000 btime 60000\n", "bestmove "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EngineProcess engine((prefix / "games/kaisla").string(), c.arguments);
    ASSERT_TRUE(engine.started());
    engine.send(c.lines);
    EXPECT_EQ(engine.waitFor(c.moveWord, 3000), std::string(c.moveWord) + "g7g5") << engine.transcript();
    engine.send("quit\n");
    EXPECT_EQ(engine.waitExit(5000), 0);
  }
  std::filesystem::remove_all(prefix);
}

TEST(UciProcess, StopIsReadyAndQuitAreAnsweredWhileSearching) {
  EngineProcess engine;
  ASSERT_TRUE(engine.started());
  engine.send("uci\n");
  ASSERT_EQ(engine.waitFor("uciok", 5000), "uciok") << engine.transcript();
  engine.send(std::string("isready\nposition fen ") + Middlegame + " moves e1c1\ngo infinite\n");
  ASSERT_EQ(engine.waitFor("readyok", 5000), "readyok");
  ASSERT_NE(engine.waitFor("info depth 6 ", 20000), "") << engine.transcript();
  engine.send("isready\n");
  EXPECT_EQ(engine.waitFor("readyok", 5000), "readyok");
  const auto asked = Clock::now();
  engine.send("stop\n");
  const std::string best = engine.waitFor("bestmove ", 5000);
  const long reaction = millisecondsSince(asked);
  EXPECT_NE(best, "") << engine.transcript();
  EXPECT_LT(reaction, 2000) << "bestmove came " << reaction << " ms after stop";

  engine.send("go infinite\n");
  ASSERT_NE(engine.waitFor("info depth 5 ", 20000), "") << engine.transcript();
  engine.send("quit\n");
  EXPECT_EQ(engine.waitExit(5000), 0);
}

}  // namespace

// Stress cases for the whole program: the real kaisla binary (built beside
// this test program) runs in a scratch folder on an input script, and must
// end with status 0 within its time limit whatever the script holds: crowded
// and illegal set-ups, games longer than every game record, broken lines,
// absurd clock values. Searches get budgets of a few centiseconds at most.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/makemove.h"
#include "movegen/generate.h"
#include "notation/display.h"
#include "notation/movetext.h"
#include "rules/gameend.h"
#include "rules/legality.h"
#include "support/fixtures.h"

namespace {

struct EngineRun {
  bool finished = false;  // ended by itself within the limit
  int exitStatus = -1;    // -1 unless it exited normally
  int signal = 0;         // the signal that ended it, if one did
  std::string output;     // standard output
  std::string log;        // logfile.txt
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The engine binary lies beside this test program.
std::string enginePath() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "kaisla";
  std::string path(self, static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1) + "kaisla";
}

// Runs the engine on `input` in a fresh folder (with `book` as book.txt when
// given); kills it after `limitSeconds`.
EngineRun runEngineProcess(const std::string& input, const std::string* book = nullptr, int limitSeconds = 60) {
  EngineRun run;
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/kaisla-stress-XXXXXX";
  if (!mkdtemp(folder.data())) {
    ADD_FAILURE() << "no scratch folder";
    return run;
  }
  writeFile(folder + "/stdin.txt", input);
  if (book) writeFile(folder + "/book.txt", *book);
  const std::string engine = enginePath();
  if (access(engine.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "no engine binary at " << engine;
    return run;
  }

  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int in = open("stdin.txt", O_RDONLY);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0), dup2(out, 1), dup2(err, 2);
    execl(engine.c_str(), "kaisla", static_cast<char*>(nullptr));
    _exit(127);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  int status = 0;
  for (;;) {
    if (waitpid(child, &status, WNOHANG) == child) {
      run.finished = true;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = readFile(folder + "/stdout.txt");
  run.log = readFile(folder + "/logfile.txt");
  const std::string errors = readFile(folder + "/stderr.txt");
  if (!errors.empty()) ADD_FAILURE() << "standard error:\n" << errors.substr(0, 4000);
  for (const char* name : {"stdin.txt", "stdout.txt", "stderr.txt", "logfile.txt", "book.txt"})
    std::remove((folder + "/" + name).c_str());
  rmdir(folder.c_str());
  return run;
}

// Ended by itself with status 0, and wrote its log to the end: every return
// of the interpreter, the last one included, is followed by the two time lines.
void expectCleanEnd(const EngineRun& run, const std::string& what) {
  EXPECT_TRUE(run.finished) << what << ": still running at the time limit";
  EXPECT_EQ(run.exitStatus, 0) << what << ": ended by signal " << run.signal;
  const std::size_t budget = run.log.rfind("Centiseconds per move = ");
  EXPECT_TRUE(budget != std::string::npos && run.log.find("\nMoves to timecheck = ", budget) != std::string::npos &&
              run.log.back() == '\n' &&
              run.log.find('\n', run.log.find("\nMoves to timecheck = ", budget) + 1) == run.log.size() - 1)
      << what << ": the log does not end with the time lines:\n"
      << run.log.substr(run.log.size() > 600 ? run.log.size() - 600 : 0);
}

int countOf(const std::string& text, const std::string& piece) {
  int count = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// A board string from eight rows, the eighth rank first as printed: White
// to move, no en-passant square, no castling.
std::string boardRows(const std::vector<std::string>& rows) {
  std::string squares;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) squares += *row;
  return squares + "100000\n";
}

// A budget of 40 centiseconds for the next move: the search stops a tenth of
// a second in, the clock's safety margin taken off.
const std::string ShortSearch = "mtt 1\ntime 40\n";

TEST(Stress, CrowdedSetUpsAreSearched) {
  struct Case {
    const char* name;
    std::string setUp;
    bool enginePlays;  // otherwise the side to move could take the king
  };
  const std::vector<Case> cases = {
      {"23 queens a side",
       boardRows({"qqqqkqqq", "qqqqqqqq", "qqqqqqqq", "00000000", "00000000", "QQQQQQQQ", "QQQQQQQQ", "QQQQKQQQ"}),
       true},
      // Every square taken and every piece en prise: the longest capture chains.
      {"a full board, every move a capture",
       boardRows({"kqrQqBrQ", "rbQpBrQn", "rQpBrQnB", "QpBrQnBr", "pBrQnBrQ", "BrQnBrQp", "rQnBrQBR", "QnBrQqQK"}),
       true},
      {"pawns on the far back ranks",
       boardRows({"PPPP0PPP", "000k0000", "00000000", "00000000", "00000000", "00000000", "0000K000", "pppp0ppp"}),
       true},
      {"60 queens, the kings cornered",
       boardRows({"qqqqqq0k", "qqqqqqqq", "qqqqqqqq", "qqqqqqqq", "QQQQQQQQ", "QQQQQQQQ", "QQQQQQQQ", "K0QQQQQQ"}),
       true},
      {"three kings a side",
       boardRows({"k000000k", "00000000", "000k0000", "00000q00", "00Q00000", "0000K000", "00000000", "K000000K"}),
       true},
      {"no kings at all",
       boardRows({"qqqq0000", "00000000", "00000000", "00000000", "00000000", "00000000", "00000000", "0000QQQQ"}),
       true},
      {"the black king en prise",
       boardRows({"0000k000", "00000000", "00000000", "00000000", "00000000", "00000000", "0000Q000", "0000K000"}),
       false},
  };
  // Two searches: the side to move, then the other side.
  for (const Case& c : cases) {
    const EngineRun run = runEngineProcess("force\n" + c.setUp + ShortSearch + "go\n" + ShortSearch + "go\nquit\n");
    expectCleanEnd(run, c.name);
    if (c.enginePlays)
      EXPECT_NE(run.output.find("move "), std::string::npos) << c.name;
    else
      EXPECT_NE(run.log.find("No legal move to play.\n"), std::string::npos) << c.name;
  }
}

TEST(Stress, DozensOfQueensFromEditMode) {
  std::string script = "new\nforce\nedit\n#\n";
  for (const char* rank : {"1", "2", "3"})
    for (const char file : std::string("abcdefgh")) script += std::string("Q") + file + rank + "\n";
  script += "Ke1\nc\n";
  for (const char* rank : {"6", "7", "8"})
    for (const char file : std::string("abcdefgh")) script += std::string("Q") + file + rank + "\n";
  script += "Kd5\nxd5\nKe8\n.\n" + ShortSearch + "go\n" + ShortSearch + "go\n" + ShortSearch + "go\nquit\n";
  const EngineRun run = runEngineProcess(script);
  expectCleanEnd(run, "edit mode");
  EXPECT_EQ(countOf(run.output, "move "), 3);
}

// A game of legal moves that never ends by rule, chosen with the engine's
// own generator: quiet moves first, a pawn move or capture when the fifty-move
// count runs high. Returns the move texts (empty if a seed gets stuck).
std::vector<std::string> longGame(unsigned seed, int plies, Position& pos) {
  setStartPosition(pos);
  const auto record = std::make_unique<GameRecord>();
  resetGameRecord(*record, pos);
  MoveCounters counters = {0, 0, 1000, nullptr};
  std::vector<std::string> texts;
  while (static_cast<int>(texts.size()) < plies) {
    MoveList list;
    const MoveEntry* end = generateMoves(pos, list).end;
    std::vector<Move> quiet, resetting;
    for (const MoveEntry* e = list; e < end; ++e) {
      Position child;
      if (!tryMove(pos, e->move, child)) continue;
      // The game must go on after the move: no mate, stalemate or draw.
      GameRecord& r = *record;
      ++r.gamePly;
      r.GameHistory[r.gamePly % HistorySize] = child;
      const bool goesOn = isCheckmate(child, counters) == GameResult::GoesOn &&
                          isStalemate(child, counters) == GameResult::GoesOn &&
                          isRepetition(child, r) == GameResult::GoesOn && drawByRule(child) != GameResult::FiftyMoves &&
                          !isDeadPosition(child);
      r.GameHistory[r.gamePly % HistorySize] = r.GameHistory[(r.gamePly + HistorySize - 1) % HistorySize];
      --r.gamePly;
      if (!goesOn) continue;
      const bool resets = !isQuiet(e->move) || movePiece(e->move) == WPAWN || movePiece(e->move) == BPAWN;
      (resets ? resetting : quiet).push_back(e->move);
    }
    std::vector<Move>& pool = (pos.fiftyCounter > 60 && !resetting.empty()) || quiet.empty() ? resetting : quiet;
    if (pool.empty()) return {};
    seed = seed * 1103515245u + 12345u;
    const Move chosen = pool[(seed >> 16) % pool.size()];
    playMove(pos, chosen);
    recordPly(*record, pos);
    texts.push_back(moveText(chosen));
  }
  return texts;
}

TEST(Stress, AGameLongerThanEveryRecordInForceMode) {
  // 330 plies: the 100-entry history ring wraps three times, and movesPlayed
  // (1400 characters) fills after 280 plies.
  constexpr int Plies = 330;
  Position end;
  std::vector<std::string> moves;
  for (unsigned seed = 1; seed <= 20 && moves.empty(); ++seed) moves = longGame(seed, Plies, end);
  ASSERT_EQ(static_cast<int>(moves.size()), Plies) << "no seed gave a game that long";
  char expected[BoardStringLength + 1];
  boardString(end, expected);

  std::string script = "new\nforce\n";
  for (const std::string& m : moves) script += m + "\n";
  script += ShortSearch + "go\nquit\n";
  const EngineRun run = runEngineProcess(script);
  expectCleanEnd(run, "long game");
  EXPECT_EQ(run.output.find("Illegal move"), std::string::npos);
  // The engine reached the same position and plays on from it.
  EXPECT_NE(run.log.find(std::string(expected)), std::string::npos);
  EXPECT_EQ(countOf(run.output, "move "), 1);
}

TEST(Stress, TheEnginePlaysItselfForHundredsOfGoes) {
  // The game ends on the way; "go" after the end announces the result again
  // and plays nothing.
  std::string script = "new\nlevel 0 0 0\n";
  for (int i = 0; i < 400; ++i) script += "time 0\ngo\n";
  const EngineRun run = runEngineProcess(script + "quit\n");
  expectCleanEnd(run, "self-play");
  EXPECT_GT(countOf(run.output, "move "), 20);
  std::size_t result = std::string::npos;
  for (const char* line : {"1-0 {", "0-1 {", "1/2-1/2 {"}) result = std::min(result, run.output.find(line));
  if (result != std::string::npos) {
    EXPECT_EQ(run.output.find("move ", result), std::string::npos);
  }
}

TEST(Stress, BrokenLinesAreReadAsLinesOrPieces) {
  struct Case {
    const char* name;
    std::string input;
    int illegalMoves;  // "Illegal move" answers expected
  };
  std::string controls, high;
  for (int c = 0; c < 0x20; ++c)
    if (c != '\n') controls += static_cast<char>(c);
  for (int c = 0x80; c < 0x100; ++c) high += static_cast<char>(c);
  const std::vector<Case> cases = {
      // 10,000 characters and the newline: 123 pieces of 81 and one of 38.
      {"a line of 10,000 characters", "new\n" + std::string(10000, 'e') + "\nquit\n", 124},
      {"move text 10,000 characters long",
       "new\n" +
           [] {
             std::string s;
             while (s.size() < 10000) s += "e2e4 ";
             return s;
           }() +
           "\ngo\nquit\n",
       124},
      // A carriage return is no newline: "quit\r" is no command, while the
      // move text reads only its first four characters.
      {"control bytes", "new\n" + controls + "\nforce\ne2e4\r\nquit\r\n\x1b[A\n", 3},
      {"bytes 0x80 to 0xFF", "new\nforce\n" + high + "\n" + high.substr(0, 71) + "\nquit\n", 3},
      {"no final newline", "new\nforce\ne2e4\ne7e5", 0},
      {"quit without its newline", "new\nquit", 1},
      {"end of input inside edit mode", "new\nforce\nedit\n#\nKe1\nc\nKe8\n", 0},
      {"empty input", "", 0},
  };
  for (const Case& c : cases) {
    const EngineRun run = runEngineProcess(c.input);
    expectCleanEnd(run, c.name);
    EXPECT_EQ(countOf(run.output, "Illegal move: "), c.illegalMoves) << c.name;
  }
}

TEST(Stress, AbsurdClockValuesStillGiveAMove) {
  struct Case {
    const char* clock;
    int budget;  // the centiseconds logged for the search
  };
  const Case cases[] = {
      {"time 0\n", 0},
      {"time -500\n", -12},
      {"time -2147483648\n", -53687091},
      {"time 60\nmtt 0\n", 2},  // a count of 0 budgets as in an incremental game
      {"mtt -5\n", -6000},
      {"time 30\nlevel 0 0 0\n", 1},
      {"level 0 0 -2147483648\n", -2147483647 - 1},
      {"level 1 1 1\ntime 0\n", 0},
      {"level -40 x 5\ntime 20\n", 0},
  };
  for (const Case& c : cases) {
    const EngineRun run = runEngineProcess(std::string("new\n") + c.clock + "go\nquit\n");
    expectCleanEnd(run, c.clock);
    EXPECT_EQ(countOf(run.output, "move "), 1) << c.clock;
    EXPECT_NE(run.log.find("Centiseconds per move = " + std::to_string(c.budget) + ".\n"), std::string::npos)
        << c.clock << run.log;
  }
}

}  // namespace

namespace {

// A GUI that gets no answer kills the engine, often in the middle of a
// search: the log holds everything up to then, the lines read and the
// thinking lines of the iterations done.
TEST(Stress, TheLogSurvivesAKillDuringASearch) {
  const EngineRun run = runEngineProcess("new\ngo\n", nullptr, 5);  // 7.5 s to think, killed at 5
  EXPECT_FALSE(run.finished);
  EXPECT_EQ(run.signal, SIGKILL);
  EXPECT_EQ(run.log.rfind("Auki on!\nnew\ngo\nCentiseconds per move = 750.\nMoves to timecheck = 40.\n", 0), 0u)
      << run.log;
  const std::size_t thinking = run.log.find("\n2 ");
  EXPECT_NE(thinking, std::string::npos) << "no thinking line in the log:\n" << run.log;
  EXPECT_EQ(run.log.back(), '\n') << "the log ends in the middle of a line";
}

}  // namespace

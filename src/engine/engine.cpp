#include "engine/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>

#include "board/tables.h"
#include "engine/files.h"
#include "eval/classic/evaluate.h"
#include "eval/strong/tapered.h"
#include "rules/gameend.h"
#include "search/classic/root.h"

namespace {

// A table larger than half the machine's memory would be swapped or killed
// by the system: such a wish gets half the memory.
int affordableMegabytes(int megabytes) {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return megabytes;
  const long long half = static_cast<long long>(pages) * pageSize / 2 >> 20;
  return static_cast<int>(std::clamp<long long>(megabytes, 1, std::max(half, 1LL)));
}

}  // namespace

void setSearchStyle(Engine& engine, SearchStyle style) {
  engine.style = style;
  if (style == SearchStyle::Strong && !engine.strong.workers[0])
    setUpStrongSearch(engine.strong, engine.hashMegabytes, engine.threads);
}

void setHashMegabytes(Engine& engine, int megabytes) {
  engine.hashMegabytes = affordableMegabytes(std::clamp(megabytes, 1, std::clamp(engine.hashCap, 1, MaxHashMegabytes)));
  if (engine.strong.workers[0]) resizeStrongTable(engine.strong, engine.hashMegabytes);
}

void setSearchThreads(Engine& engine, int threads) {
  engine.threads = std::clamp(threads, 1, std::clamp(engine.threadCap, 1, MaxThreads));
  if (engine.strong.workers[0]) setStrongThreads(engine.strong, engine.threads);
}

void setStrengthLimit(Engine& engine, bool limit, int elo) {
  engine.limitStrength = limit;
  engine.levelElo = std::clamp(elo, MinLevelElo, MaxLevelElo);
}

void clearHash(Engine& engine) {
  if (engine.strong.workers[0]) clearStrongSearch(engine.strong);
}

void forgetSearches(Engine& engine) {
  startClassicGame(engine.classic);
  clearHash(engine);
  engine.lastScore = entryScore(engine.classic.pvTable[0][0]);
}

int unsearchedMoveValue(const Engine& engine, const Position& pos, Move move) {
  Position child = pos;
  playMove(child, move);
  MoveCounters counters = {0, 0, ClockInterval, nullptr};
  if (isCheckmate(child, counters) != GameResult::GoesOn) return ScoreBound - 1;
  if (isStalemate(child, counters) != GameResult::GoesOn) return 0;
  return -(engine.style == SearchStyle::Strong ? evaluateTapered(child) : evaluate(child));
}

void afterEngineMove(Engine& engine) { ageHistory(engine.classic.history); }

namespace {

// A level's search: a node budget and a margin by its Elo, read from a few
// points fitted in games against Stockfish's levels (nodes between them on a
// logarithmic scale, margins linearly). Below the top the search finds the
// best few lines and the move is chosen among those within the margin of the
// best, the better the likelier; at the top it is one line. Mates are never
// passed by, nor lines that walk into one chosen.
struct LevelPoint {
  int elo;
  double nodes;
  int margin;  // centipawns a choice may cost
};
constexpr LevelPoint LevelPoints[] = {
    {MinLevelElo, 1000, 90},
    {1500, 2500, 75},
    {2000, 50000, 20},
    {MaxLevelElo, 1000000, 0},
};
constexpr int LevelLines = 4;

// The point pair around an Elo, and how far between them it lies.
double levelBetween(int elo, const LevelPoint*& low, const LevelPoint*& high) {
  std::size_t k = 1;
  while (k + 1 < std::size(LevelPoints) && elo > LevelPoints[k].elo) ++k;
  low = &LevelPoints[k - 1];
  high = &LevelPoints[k];
  return std::clamp(static_cast<double>(elo - low->elo) / (high->elo - low->elo), 0.0, 1.0);
}

std::uint64_t levelNodes(int elo) {
  const LevelPoint *low, *high;
  const double t = levelBetween(elo, low, high);
  return static_cast<std::uint64_t>(low->nodes * std::pow(high->nodes / low->nodes, t));
}

int levelMargin(int elo) {
  const LevelPoint *low, *high;
  const double t = levelBetween(elo, low, high);
  return static_cast<int>(std::lround(low->margin + (high->margin - low->margin) * t));
}

// A uniform number in [0, 1) (xorshift64*).
double levelUniform(std::uint64_t& state) {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return static_cast<double>((state * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

// The index of the line a level plays, among the search's lines, best first.
int chooseLevelLine(const StrongLine* lines, int count, int elo, std::uint64_t& random) {
  const int best = lines[0].score;
  if (count < 2 || best >= StrongMateBound) return 0;
  const double margin = levelMargin(elo), temperature = std::max(1.0, margin / 2);
  double weights[MaxMultiPv], total = 0;
  for (int k = 0; k < count; ++k) {
    const bool acceptable = k == 0 || (lines[k].score >= best - margin && lines[k].score > -StrongMateBound);
    weights[k] = acceptable ? std::exp((lines[k].score - best) / temperature) : 0;
    total += weights[k];
  }
  double pick = levelUniform(random) * total;
  for (int k = 0; k < count; ++k)
    if ((pick -= weights[k]) < 0) return k;
  return 0;
}

// The strong search at the engine's level.
MoveEntry searchAtLevel(Engine& engine, Position& pos, const GameRecord& record) {
  SearchLimits& limits = engine.search.limits;
  const std::uint64_t askedNodes = limits.maxNodes;
  const int askedLines = limits.levelLines;
  limits.maxNodes = levelNodes(engine.levelElo);
  limits.levelLines = levelMargin(engine.levelElo) > 0 ? LevelLines : 1;
  MoveEntry chosen = searchStrong(engine.strong, engine.search, pos, record);
  limits.maxNodes = askedNodes;
  limits.levelLines = askedLines;
  const StrongWorker& main = *engine.strong.workers[0];
  const int count = engine.strong.lineCount;
  if (count > 0 && chosen.move != NoMove) {
    const StrongLine& line = main.lines[chooseLevelLine(main.lines, count, engine.levelElo, engine.levelRandom)];
    chosen.move = line.pv[0];
    setScore(chosen, line.score);
  }
  return chosen;
}

}  // namespace

MoveEntry searchEngineMove(Engine& engine, Position& pos, const GameRecord& record) {
  if (engine.limitStrength) {
    setSearchStyle(engine, SearchStyle::Strong);
    const MoveEntry chosen = searchAtLevel(engine, pos, record);
    engine.lastScore = entryScore(chosen);
    return chosen;
  }
  if (engine.style != SearchStyle::Strong) {
    const MoveEntry chosen = searchRoot(engine.search, engine.classic, pos, record);
    // The best move of the last iteration searched, which may differ from
    // the one chosen when the clock stopped an iteration.
    engine.lastScore = entryScore(engine.classic.pvTable[0][0]);
    return chosen;
  }
  setSearchStyle(engine, SearchStyle::Strong);
  const MoveEntry chosen = searchStrong(engine.strong, engine.search, pos, record);
  engine.lastScore = entryScore(chosen);
  return chosen;
}

// The book answers with a legal generated move, or leaves the turn to the
// search (and switches itself off once it knows nothing more).
MoveEntry chooseEngineMove(Engine& engine) {
  Game& game = engine.game;
  MoveEntry chosen = BlankEntry;
  bool fromBook = false;
  if (game.useBook) {
    const BookResult result = bookMove(engine.book, game.position, game.movesPlayed, engine.search.counters);
    if (result.answer == BookAnswer::OutOfBook) game.useBook = false;
    fromBook = result.answer == BookAnswer::Move;
    if (fromBook) chosen = result.entry;
  }
  // The search works on a copy: the game's position stays the game's while
  // the front end reads it during the search.
  Position root = game.position;
  if (!fromBook) chosen = searchEngineMove(engine, root, game.record);
  if (chosen.move == NoMove) {
    game.useBook = false;
    chosen = searchEngineMove(engine, root, game.record);
  }
  return chosen;
}

void startEngine(Engine& engine, const EngineSetup& setup) {
  // Step 1. xboard signals the engine before each move it passes on and
  // together with "quit"; the default actions would end the engine mid-game.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  engine.console = {setup.input, setup.output, 0};
  engine.clock = setup.clock;
  engine.depthCap = setup.depthCap;
  engine.hashCap = setup.hashCap;
  engine.threadCap = setup.threadCap;

  // Step 2. Settings and the log.
  resetGameSettings(engine.game);
  resetTimeControl(engine.time);
  closeLog(engine.log);
  if (setup.logByProtocol)
    holdLog(engine.log, setup.logPath);
  else if (setup.logPath && !openLog(engine.log, setup.logPath))
    std::fprintf(stderr, "kaisla: cannot create %s, playing without a log\n", setup.logPath);
  logWrite(engine.log, "Auki on!\n");

  // Step 3. Tables, the random seed, the search state and the game.
  buildTables();
  engine.book = {nullptr, 1, false, false};
  seedBookRandom(engine.book, setup.seedFromTime ? static_cast<unsigned>(std::time(nullptr)) : setup.bookSeed);
  resetSearchState(engine.search);
  resetClassicSearch(engine.classic);
  setStrengthLimit(engine, false, MaxLevelElo);
  engine.levelRandom =
      (setup.seedFromTime ? static_cast<std::uint64_t>(std::time(nullptr)) : setup.bookSeed) | 0x9E3779B97F4A7C15ull;
  // An engine started again forgets its last run, before the sizes are set:
  // its table is cleared once here, and not again by the resizing.
  forgetSearches(engine);
  setHashMegabytes(engine, setup.hashMegabytes);
  setSearchThreads(engine, setup.threads);
  setSearchStyle(engine, setup.style);
  engine.search.counters.log = &engine.log;
  engine.search.report = {};
  newGame(engine.game);

  // Step 4. The book.
  if (engine.game.useBook && !(setup.bookPath && openBook(engine.book, setup.bookPath)))
    engine.game.bookAvailable = engine.game.useBook = false;
}

void placeLog(Engine& engine, bool laterProtocol) {
  if (!engine.log.holding) return;
  if (!laterProtocol) {
    const char* path = engine.log.fallbackPath;
    if (!releaseLog(engine.log, path) && path)
      std::fprintf(stderr, "kaisla: cannot create %s, playing without a log\n", path);
    return;
  }
  const std::string path = newStateLogPath();
  if (path.empty() || !releaseLog(engine.log, path.c_str()))
    std::fprintf(stderr, "kaisla: no state folder for the log (%s), playing without one\n",
                 path.empty() ? "neither XDG_STATE_HOME nor HOME is set" : path.c_str());
}

void stopEngine(Engine& engine) {
  placeLog(engine, false);  // a run that ended before its protocol showed was protocol 1's
  closeBook(engine.book);
  closeLog(engine.log);
  std::fflush(engine.console.output);
}

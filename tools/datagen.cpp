// kaisla-datagen: positions for tuning the strong style's evaluation, from
// games the strong style plays against itself at a fixed number of nodes a
// move (no clock, so every core runs at full speed and a game depends on
// nothing but its seed). Each game starts from a few random legal plies,
// after an opening from a file when one is given, and a start that one side
// already wins clearly is drawn again. Games end by the rules or by
// adjudication: a side both engines see ResignScore behind for some plies
// loses, a game long quiet near equality is drawn.
//
// Every position from the first search on is written, but those with the
// side to move in check (the tuner resolves the rest through quiescence),
// one a line:
//
//   <FEN> | <result for White: 1.0, 0.5 or 0.0> | <search score for White, centipawns>
//
// With --write starts, only each game's start is written, as a FEN alone,
// and its search score must lie in the --start-window by its magnitude: a
// file of openings for matches (scripts/match.sh's START_FEN_FILE), where
// starts that one side leads by a pawn or so, played with both colours,
// end in fewer draws than balanced ones and so tell two engines apart in
// fewer games.
//
// Game g is played from the seed and g alone, and the games are written in
// their order: the same seed gives the same file on any number of threads.

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "notation/fen.h"
#include "rules/gameend.h"
#include "rules/gamerecord.h"
#include "rules/legality.h"
#include "search/state.h"
#include "search/strong/search.h"

namespace {

struct Settings {
  std::string output;
  std::string openings;  // a FEN a line; empty: the start position
  long games = 100;
  std::uint64_t seed = 1;
  int threads = 1;
  std::uint64_t nodes = 3000;  // a move's search, rounded up to the search's poll interval
  int randomPlies = 8;
  int hashMegabytes = 8;
  bool startsOnly = false;  // --write starts
  int startLow = 0;         // a start's score, by its magnitude, in centipawns
  int startHigh = 300;
};

// Adjudication and the choice of openings, in centipawns and plies.
constexpr int OpeningTries = 100;
constexpr int ResignScore = 1000;  // both sides' scores this far from equality ...
constexpr int ResignPlies = 6;     // ... this many plies running: the side behind loses
constexpr int DrawScore = 10;      // both sides' scores this close to 0 ...
constexpr int DrawPlies = 12;      // ... this many plies running ...
constexpr int DrawFromPly = 80;    // ... once this many plies are played: a draw
constexpr int MaxGamePlies = 400;  // a draw

// SplitMix64: a small generator whose streams are fixed by their seed.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// The search's poll ends it once the node limit is reached.
struct NodeLimit {
  const SearchState* s;
  std::uint64_t limit;
};

bool reachedNodeLimit(void* context) {
  const NodeLimit& n = *static_cast<const NodeLimit*>(context);
  return n.s->counters.node >= n.limit;
}

// One thread's records: its own search, table and game.
struct Player {
  std::unique_ptr<StrongSearch> strong = std::make_unique<StrongSearch>();
  std::unique_ptr<SearchState> search = std::make_unique<SearchState>();
  std::unique_ptr<GameRecord> game = std::make_unique<GameRecord>();
  NodeLimit limit{};
};

void setUpPlayer(Player& p, const Settings& settings) {
  setUpStrongSearch(*p.strong, settings.hashMegabytes, 1);
  resetSearchState(*p.search);
  p.limit = {p.search.get(), settings.nodes};
  p.search->report = {&p.limit, nullptr, nullptr, reachedNodeLimit};
  p.search->limits.infinite = true;
  p.search->limits.maxDepth = MaxDepth;
}

// The legal moves of `pos`.
std::vector<Move> legalMoves(const Position& pos) {
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  std::vector<Move> moves;
  if (generated.kingCaptureFound) return moves;
  Position child;
  for (const MoveEntry* e = list; e != generated.end; ++e)
    if (tryMove(pos, e->move, child)) moves.push_back(e->move);
  return moves;
}

MoveEntry searchPosition(Player& p, Position& pos) {
  p.search->counters.node = 0;
  p.search->limits.turnStart = readClock(p.search->limits.clock);
  return searchStrong(*p.strong, *p.search, pos, *p.game);
}

// A game's record and its plies: the start, then each ply recorded.
void startGame(Player& p, const Position& start) {
  clearStrongSearch(*p.strong);
  resetGameRecord(*p.game, start);
}

// Plays random legal plies from an opening until a start scored within the
// window comes up (by default one that neither side wins outright); false
// when none does.
bool chooseStart(Player& p, const Settings& settings, const std::vector<Position>& openings, Random& random,
                 Position& start, int& startPly) {
  MoveCounters counters{};
  for (int attempt = 0; attempt < OpeningTries; ++attempt) {
    Position pos = openings[random.below(static_cast<int>(openings.size()))];
    startGame(p, pos);
    bool alive = true;
    for (int ply = 0; ply < settings.randomPlies && alive; ++ply) {
      const std::vector<Move> moves = legalMoves(pos);
      if (moves.empty()) {
        alive = false;
        break;
      }
      playMove(pos, moves[random.below(static_cast<int>(moves.size()))]);
      recordPly(*p.game, pos);
      alive = gameEndResult(pos, *p.game, counters) == GameResult::GoesOn;
    }
    if (!alive) continue;
    const MoveEntry best = searchPosition(p, pos);
    const int lead = std::abs(entryScore(best));
    if (best.move == NoMove || lead < settings.startLow || lead > settings.startHigh) continue;
    start = pos;
    startPly = p.game->gamePly;
    return true;
  }
  return false;
}

struct Record {
  std::string fen;
  int score;  // for White
};

// Plays game `index` and appends its lines to `out`; the number of positions.
long playGame(Player& p, const Settings& settings, const std::vector<Position>& openings, long index,
              std::string& out) {
  Random random{settings.seed * 0x100000001B3ull + static_cast<std::uint64_t>(index)};
  Position pos;
  int startPly = 0;
  if (!chooseStart(p, settings, openings, random, pos, startPly)) return 0;
  if (settings.startsOnly) {
    out += writeFen(pos, 1 + startPly / 2) + "\n";
    return 1;
  }
  // The table keeps what the opening's trial search found: the game starts afresh.
  const Position start = pos;
  startGame(p, start);

  std::vector<Record> records;
  MoveCounters counters{};
  double result = 0.5;  // for White
  int resignRun = 0, resignSign = 0, drawRun = 0;
  for (int ply = 0;; ++ply) {
    const MoveEntry best = searchPosition(p, pos);
    if (best.move == NoMove) break;  // cannot be: the rules end the game first
    const int score = entryScore(best);
    const int whiteScore = pos.sideToMove == White ? score : -score;
    if (!inCheck(pos, pos.sideToMove)) records.push_back({writeFen(pos, 1 + (startPly + ply) / 2), whiteScore});

    // Adjudication on the scores of both sides' searches.
    const int sign = whiteScore >= ResignScore ? 1 : whiteScore <= -ResignScore ? -1 : 0;
    resignRun = sign != 0 && sign == resignSign ? resignRun + 1 : sign != 0;
    resignSign = sign;
    if (resignRun >= ResignPlies) {
      result = sign > 0 ? 1.0 : 0.0;
      break;
    }
    drawRun = std::abs(score) <= DrawScore ? drawRun + 1 : 0;
    if (drawRun >= DrawPlies && startPly + ply >= DrawFromPly) break;

    playMove(pos, best.move);
    recordPly(*p.game, pos);
    const GameResult end = gameEndResult(pos, *p.game, counters);
    if (end == GameResult::WhiteMated) result = 0.0;
    if (end == GameResult::BlackMated) result = 1.0;
    if (end != GameResult::GoesOn || ply + 1 >= MaxGamePlies) break;
  }

  const char* text = result == 1.0 ? "1.0" : result == 0.0 ? "0.0" : "0.5";
  for (const Record& r : records) out += r.fen + " | " + text + " | " + std::to_string(r.score) + "\n";
  return static_cast<long>(records.size());
}

bool readOpenings(const std::string& path, std::vector<Position>& openings) {
  if (path.empty()) {
    Position pos;
    setStartPosition(pos);
    openings.push_back(pos);
    return true;
  }
  std::ifstream in(path);
  if (!in) return false;
  std::string line, error;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    Position pos;
    if (!setUpFromFen(line, pos, error)) {
      std::fprintf(stderr, "kaisla-datagen: %s: %s\n", line.c_str(), error.c_str());
      return false;
    }
    openings.push_back(pos);
  }
  return !openings.empty();
}

void usage() {
  std::fprintf(stderr,
               "usage: kaisla-datagen --output FILE [--games N] [--seed N] [--threads N] [--nodes N]\n"
               "                      [--random-plies N] [--openings FILE] [--hash MB]\n"
               "                      [--write games|starts] [--start-window LOW,HIGH]\n");
}

bool parseArguments(int argc, char** argv, Settings& s) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    const long long number = std::atoll(value.c_str());
    if (arg == "--output")
      s.output = value;
    else if (arg == "--openings")
      s.openings = value;
    else if (arg == "--games")
      s.games = static_cast<long>(number);
    else if (arg == "--seed")
      s.seed = std::strtoull(value.c_str(), nullptr, 10);
    else if (arg == "--threads")
      s.threads = static_cast<int>(number);
    else if (arg == "--nodes")
      s.nodes = static_cast<std::uint64_t>(number);
    else if (arg == "--random-plies")
      s.randomPlies = static_cast<int>(number);
    else if (arg == "--hash")
      s.hashMegabytes = static_cast<int>(number);
    else if (arg == "--write" && (value == "games" || value == "starts"))
      s.startsOnly = value == "starts";
    else if (arg != "--start-window" || std::sscanf(value.c_str(), "%d,%d", &s.startLow, &s.startHigh) != 2)
      return false;
  }
  return !s.output.empty() && s.games > 0 && s.threads >= 1 && s.threads <= 256 && s.nodes >= 1 && s.randomPlies >= 0 &&
         s.hashMegabytes >= 1 && s.startLow >= 0 && s.startLow <= s.startHigh;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parseArguments(argc, argv, settings)) {
    usage();
    return 2;
  }
  buildTables();
  std::vector<Position> openings;
  if (!readOpenings(settings.openings, openings)) {
    std::fprintf(stderr, "kaisla-datagen: no openings read from %s\n", settings.openings.c_str());
    return 2;
  }
  std::FILE* out = std::fopen(settings.output.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "kaisla-datagen: cannot write %s\n", settings.output.c_str());
    return 2;
  }
  // The header names the start window only when it is not the default one,
  // so that a seed's file stays what it was before the window existed.
  const Settings defaults;
  const std::string window =
      settings.startLow == defaults.startLow && settings.startHigh == defaults.startHigh
          ? ""
          : " --start-window " + std::to_string(settings.startLow) + "," + std::to_string(settings.startHigh);
  if (!settings.startsOnly)
    std::fprintf(out,
                 "# kaisla-datagen --games %ld --seed %llu --nodes %llu --random-plies %d%s%s%s: "
                 "FEN | result for White | search score for White\n",
                 settings.games, static_cast<unsigned long long>(settings.seed),
                 static_cast<unsigned long long>(settings.nodes), settings.randomPlies,
                 settings.openings.empty() ? "" : " --openings ", settings.openings.c_str(), window.c_str());

  // Games are written in their order, whichever thread finishes first.
  std::atomic<long> nextGame{0};
  long nextToWrite = 0, positions = 0;
  std::map<long, std::pair<std::string, long>> finished;  // games waiting for an earlier one
  std::mutex outputLock;
  auto work = [&] {
    Player player;
    setUpPlayer(player, settings);
    for (long g; (g = nextGame.fetch_add(1)) < settings.games;) {
      std::string lines;
      const long n = playGame(player, settings, openings, g, lines);
      const std::lock_guard<std::mutex> guard(outputLock);
      finished[g] = {std::move(lines), n};
      for (auto next = finished.begin(); next != finished.end() && next->first == nextToWrite;
           next = finished.erase(next)) {
        std::fputs(next->second.first.c_str(), out);
        positions += next->second.second;
        if (++nextToWrite % 100 == 0 || nextToWrite == settings.games) {
          std::fflush(out);
          std::fprintf(stderr, "kaisla-datagen: %ld games, %ld positions\n", nextToWrite, positions);
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (int k = 1; k < settings.threads; ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (std::fclose(out) != 0) {
    std::fprintf(stderr, "kaisla-datagen: writing %s failed\n", settings.output.c_str());
    return 1;
  }
  return 0;
}

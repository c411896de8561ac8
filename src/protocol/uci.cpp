#include "protocol/uci.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/style.h"
#include "notation/fen.h"
#include "protocol/session.h"

namespace {

enum class Activity { Idle, Searching, Pondering };

// The limits of one "go".
struct Go {
  long timeMs[2] = {0, 0};       // wtime, btime
  long incrementMs[2] = {0, 0};  // winc, binc
  bool hasTime[2] = {false, false};
  int movesToGo = 0;
  long moveTimeMs = 0;
  int depth = 0;
  std::uint64_t nodes = 0;
  int mate = 0;  // moves: stop at a mate in at most this many
  bool infinite = false;
  bool ponder = false;
  int searchMoveCount = 0;  // the legal moves of "searchmoves", as generated
  Move searchMoves[MaxMoves];
};

constexpr long CurrentMoveAfterMs = 1000;  // currmove lines once a search has run this long

struct Uci {
  Uci(Engine& e, LineSource& s) : engine(e), source(s) {}

  Engine& engine;
  LineSource& source;
  SessionGame game;

  Go go;
  int side = White;  // to move in the position searched
  Activity activity = Activity::Idle;
  bool stopped = false;  // "stop" (or a command that ends the search) came
  bool ponderHit = false;
  long searchStart = 0;
  std::uint64_t nodeLimit = 0;
  Move lastBest = 0, lastReply = 0;     // of the last iteration reported
  bool reported = false;                // the running search has reported an iteration
  Move currentMove = NoMove;            // the root move of the last currmove line
  int multiPv = 1;                      // the MultiPV option
  Variant variant = Variant::Standard;  // Chess960 with the UCI_Chess960 option
  bool quit = false;
};

// Parsing

// The words of a line, each as a pointer and length into it.
struct Word {
  const char* text;
  int length;
  bool is(const char* word) const {
    return length == static_cast<int>(std::strlen(word)) && std::strncmp(text, word, length) == 0;
  }
  std::string str() const { return std::string(text, length); }
};

int splitWords(const char* line, Word* words, int capacity) {
  int count = 0;
  for (const char* p = line; *p;) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t') ++p;
    if (count < capacity) words[count++] = {start, static_cast<int>(p - start)};
  }
  return count;
}

// A whole non-negative decimal number (at most 18 digits), or -1.
long long wholeNumber(const Word& w) {
  if (w.length == 0 || w.length > 18) return -1;
  long long value = 0;
  for (int i = 0; i < w.length; ++i) {
    if (w.text[i] < '0' || w.text[i] > '9') return -1;
    value = value * 10 + (w.text[i] - '0');
  }
  return value;
}

// A clock reading in milliseconds, which may be negative (a GUI may send
// a clock that has run out); false when it is no number.
bool clockReading(const Word& w, long& millis) {
  const bool negative = w.length > 1 && w.text[0] == '-';
  const long long magnitude = wholeNumber(negative ? Word{w.text + 1, w.length - 1} : w);
  if (magnitude < 0) return false;
  millis = clampMillis(static_cast<double>(negative ? -magnitude : magnitude));
  return true;
}

// Output

// An iteration's info line; the ponder move comes from its variation.
void sendIteration(Uci& u, const IterationInfo& info) {
  u.reported = true;
  if (info.multiPv == 1) {
    u.lastBest = info.pvLength > 0 ? info.pv[0] : 0;
    u.lastReply = info.pvLength > 1 ? info.pv[1] : 0;
  }
  const long elapsed = std::max(0L, millisNow(u.engine) - u.searchStart);
  LineBuilder line;
  // A table hit can end a line before the nominal depth: the deepest ply is at least that.
  line.add("info depth %d seldepth %d", info.depth, std::max(info.depth, info.selDepth));
  if (u.multiPv > 1) line.add(" multipv %d", info.multiPv);
  const int moves = movesToMate(info.value);
  if (moves != 0)
    line.add(" score mate %d", moves);
  else
    line.add(" score cp %d", info.value);
  const std::uint64_t nodes = info.nodes;
  line.add(" nodes %llu nps %llu", static_cast<unsigned long long>(nodes),
           static_cast<unsigned long long>(nodes * 1000 / static_cast<std::uint64_t>(std::max(1L, elapsed))));
  if (info.hashPermille >= 0) line.add(" hashfull %d", info.hashPermille);
  line.add(" time %ld pv", elapsed);
  for (int j = 0; j < info.pvLength; ++j) line.add(" %s", MoveText(info.pv[j]).c_str());
  sendLine(u.engine, "%s\n", line.text);
}

void sendInfo(void* context, const IterationInfo& info) {
  Uci& u = *static_cast<Uci*>(context);
  if (u.engine.search.stopSearch) return;  // an iteration cut short: its line is not the one played
  sendIteration(u, info);
}

// A move chosen without a search (the book's, the only legal one, a mate in
// one) still gets its info line: a GUI shows a score for every move.
void sendUnsearchedMove(Uci& u, Move move) {
  const int value = unsearchedMoveValue(u.engine, u.engine.game.position, move);
  sendIteration(u, {1, 1, 1, value, u.engine.search.counters.node, &move, 1, -1});
}

void sendBestMove(Uci& u, Move best) {
  if (best == NoMove) {
    sendLine(u.engine, "bestmove 0000\n");
    return;
  }
  if (u.lastBest == best && u.lastReply != 0)
    sendLine(u.engine, "bestmove %s ponder %s\n", MoveText(best).c_str(), MoveText(u.lastReply).c_str());
  else
    sendLine(u.engine, "bestmove %s\n", MoveText(best).c_str());
}

// The clock of the side to move, as the search counts it.
void setTimedLimits(Uci& u) {
  const Go& go = u.go;
  const int side = u.side;
  SearchLimits& limits = u.engine.search.limits;
  limits.infinite = false;
  limits.turnStart = millisNow(u.engine);
  if (go.moveTimeMs > 0 || go.hasTime[side]) {
    const TimePlan plan = planMoveTime({go.timeMs[side], go.incrementMs[side], go.movesToGo, go.moveTimeMs});
    setPlannedTime(limits, plan);
  } else {
    limits.infinite = true;  // "go depth 5" or "go nodes 1000" alone: no clock
  }
}

// The search's clock poll.
bool pollUci(void* context) {
  Uci& u = *static_cast<Uci*>(context);
  if (u.nodeLimit && u.engine.search.counters.node >= u.nodeLimit) {
    u.stopped = true;
    return true;
  }
  // The root move under way, once the search has run a while.
  const SearchProgress& progress = u.engine.search.progress;
  if (progress.move != u.currentMove) {
    u.currentMove = progress.move;
    if (progress.move != NoMove && millisNow(u.engine) - u.searchStart >= CurrentMoveAfterMs)
      sendLine(u.engine, "info depth %d currmove %s currmovenumber %d\n", progress.depth,
               MoveText(progress.move).c_str(), progress.moveIndex + 1);
  }
  LineSource& source = u.source;
  for (int i = 0; i < waitingLines(source);) {
    const Words w = splitCommand(waitingLine(source, i));
    Line taken;
    if (w.command == "isready") {
      takeLine(source, i, taken);
      logPrintf(u.engine.log, "%s\n", taken.text);
      sendLine(u.engine, "readyok\n");
      continue;
    }
    if (w.command == "ponderhit") {
      takeLine(source, i, taken);
      logPrintf(u.engine.log, "%s\n", taken.text);
      if (u.activity == Activity::Pondering) {
        u.activity = Activity::Searching;
        u.ponderHit = true;
        setTimedLimits(u);
      }
      continue;
    }
    if (w.command == "stop") {
      takeLine(source, i, taken);
      logPrintf(u.engine.log, "%s\n", taken.text);
      u.stopped = true;
      return true;
    }
    if (w.command == "quit") {
      u.stopped = u.quit = true;
      return true;
    }
    if (w.command == "debug") {
      ++i;
      continue;
    }
    // Anything else while the engine searches ends the search first.
    u.stopped = true;
    return true;
  }
  if (waitingLines(source) == 0) {
    if (inputEnded(source)) {
      u.stopped = u.quit = true;
      return true;
    }
    if (u.engine.search.limits.infinite) idleLines(source);
  }
  return false;
}

// Commands

void identify(Uci& u) {
  sendLine(u.engine, "id name kaisla " KAISLA_VERSION "\n");
  sendLine(u.engine, "id author the kaisla developers\n");
  sendLine(u.engine, "option name Ponder type check default false\n");
  sendLine(u.engine, "option name OwnBook type check default true\n");
  sendLine(u.engine, "option name BookFile type string default book.txt\n");
  sendLine(u.engine, "option name Style type combo default %s var classic var strong\n", styleName(u.engine.style));
  sendLine(u.engine, "option name Hash type spin default %d min 1 max %d\n", u.engine.hashMegabytes, MaxHashMegabytes);
  sendLine(u.engine, "option name Threads type spin default %d min 1 max %d\n", u.engine.threads, MaxThreads);
  sendLine(u.engine, "option name MultiPV type spin default 1 min 1 max %d\n", MaxMultiPv);
  sendLine(u.engine, "option name Clear Hash type button\n");
  sendLine(u.engine, "option name UCI_AnalyseMode type check default false\n");
  sendLine(u.engine, "option name UCI_Chess960 type check default false\n");
  sendLine(u.engine, "option name UCI_LimitStrength type check default %s\n",
           u.engine.limitStrength ? "true" : "false");
  sendLine(u.engine, "option name UCI_Elo type spin default %d min %d max %d\n", u.engine.levelElo, MinLevelElo,
           MaxLevelElo);
  sendLine(u.engine, "uciok\n");
}

// "position startpos|fen F [moves M...]": all or nothing.
// "position fen", the longest FEN with its counters, " moves" and every move
// of the longest game kept (promotions have five characters).
static_assert(MaxLineLength >= 13 + 100 + 6 + 6 * MaxGamePlies, "a position of the longest game fits a line");

void setPosition(Uci& u, const Word* words, int count) {
  Position start;
  int next = 1;
  if (count >= 2 && words[1].is("startpos")) {
    setVariantStart(start, u.variant);
    next = 2;
  } else if (count >= 2 && words[1].is("fen")) {
    std::string fen;
    for (next = 2; next < count && !words[next].is("moves"); ++next) {
      if (!fen.empty()) fen += ' ';
      fen.append(words[next].text, words[next].length);
    }
    std::string error;
    if (!setUpFromFen(fen, start, error, u.variant)) {
      sendLine(u.engine, "info string position refused: %s\n", error.c_str());
      return;
    }
  } else {
    sendLine(u.engine, "info string position needs startpos or fen\n");
    return;
  }
  if (next < count && !words[next].is("moves")) {
    sendLine(u.engine, "info string position: unexpected \"%s\"\n", words[next].str().c_str());
    return;
  }
  // The moves, tried on a copy first: a bad one leaves the old position.
  Position pos = start;
  Move moves[MaxGamePlies];
  int plies = 0;
  for (int i = next + 1; i < count; ++i) {
    const std::string text = words[i].str();
    const Move move = isMoveText(words[i].text, words[i].length) ? legalMoveFor(pos, text.c_str()) : 0;
    if (move == NoMove || plies == MaxGamePlies) {
      sendLine(u.engine, "info string position refused: move %d \"%s\" is not legal\n", i - next, text.c_str());
      return;
    }
    playMove(pos, move);
    moves[plies++] = move;
  }
  beginSessionGame(u.engine, u.game, start);
  for (int i = 0; i < plies; ++i) playSessionMove(u.engine, u.game, moves[i]);
}

// "go ...": false (and a complaint) when a word or a number is wrong.
bool readGo(Uci& u, const Word* words, int count) {
  Go go;
  for (int i = 1; i < count; ++i) {
    const Word& w = words[i];
    const Word* value = i + 1 < count ? &words[i + 1] : nullptr;
    if (w.is("infinite")) {
      go.infinite = true;
    } else if (w.is("ponder")) {
      go.ponder = true;
    } else if (w.is("wtime") || w.is("btime") || w.is("winc") || w.is("binc")) {
      long millis;
      if (!value || !clockReading(*value, millis)) {
        sendLine(u.engine, "info string go: %s needs a number of milliseconds\n", w.str().c_str());
        return false;
      }
      ++i;
      const int side = w.text[0] == 'w' ? White : Black;
      if (w.text[1] == 't') {
        go.timeMs[side] = millis;
        go.hasTime[side] = true;
      } else {
        go.incrementMs[side] = std::max(0L, millis);
      }
    } else if (w.is("movestogo") || w.is("movetime") || w.is("depth") || w.is("nodes") || w.is("mate")) {
      const long long n = value ? wholeNumber(*value) : -1;
      if (n < 0) {
        sendLine(u.engine, "info string go: %s needs a number\n", w.str().c_str());
        return false;
      }
      ++i;
      if (w.is("movestogo")) go.movesToGo = static_cast<int>(std::min(n, 10000LL));
      if (w.is("movetime")) go.moveTimeMs = clampMillis(static_cast<double>(std::max(n, 1LL)));
      if (w.is("depth")) go.depth = static_cast<int>(std::clamp(n, 1LL, static_cast<long long>(MaxDepth)));
      if (w.is("nodes")) go.nodes = static_cast<std::uint64_t>(std::max(n, 1LL));
      if (w.is("mate")) go.mate = static_cast<int>(std::clamp(n, 1LL, static_cast<long long>(MaxPly)));
    } else if (w.is("searchmoves")) {
      // The root searches the legal ones; the others are named and left out.
      while (i + 1 < count && isMoveText(words[i + 1].text, words[i + 1].length)) {
        const std::string text = words[++i].str();
        const Move move = legalMoveFor(u.engine.game.position, text.c_str());
        if (move == NoMove)
          sendLine(u.engine, "info string searchmoves: %s is not a legal move here\n", text.c_str());
        else if (go.searchMoveCount < MaxMoves)
          go.searchMoves[go.searchMoveCount++] = move;
      }
    } else {
      sendLine(u.engine, "info string go: unexpected \"%s\"\n", w.str().c_str());
      return false;
    }
  }
  u.go = go;
  return true;
}

// Waits for "stop" or "ponderhit" before the answer of a search that did not
// end on the GUI's word (infinite, ponder); "isready" is answered meanwhile.
// Another command ends the wait too, and comes back in `deferred`, to be
// handled after the answer.
bool awaitStop(Uci& u, Line& deferred) {
  Line line;
  while (nextLine(u.source, line)) {
    const Words w = splitCommand(line.text);
    if (w.command == "isready") {
      logPrintf(u.engine.log, "%s\n", line.text);
      sendLine(u.engine, "readyok\n");
      continue;
    }
    if (w.command == "stop" || w.command == "ponderhit") {
      logPrintf(u.engine.log, "%s\n", line.text);
      return false;
    }
    deferred = line;
    return true;
  }
  u.quit = true;
  return false;
}

void handleUciLine(Uci& u, const Line& line);

void runGo(Uci& u) {
  Engine& engine = u.engine;
  SearchLimits& limits = engine.search.limits;
  u.stopped = u.ponderHit = u.reported = false;
  u.lastBest = u.lastReply = 0;
  u.currentMove = NoMove;
  engine.search.progress = {0, 0, 0, NoMove};
  limits.multiPv = u.multiPv;
  limits.mateMoves = u.go.mate;
  limits.searchMoveCount = u.go.searchMoveCount;
  std::copy(u.go.searchMoves, u.go.searchMoves + u.go.searchMoveCount, limits.searchMoves);
  u.nodeLimit = u.go.nodes;
  engine.search.counters.node = 0;
  limits.clock = engine.clock;
  limits.clockMargin = 0;
  limits.underPromotions = true;
  limits.maxDepth = std::min(u.go.depth > 0 ? u.go.depth : MaxDepth, engine.depthCap);
  u.searchStart = millisNow(u.engine);
  u.side = engine.game.position.sideToMove == Black ? Black : White;
  const bool endless = u.go.infinite || u.go.ponder;
  u.activity = u.go.ponder ? Activity::Pondering : Activity::Searching;
  if (endless) {
    limits.infinite = true;
    limits.turnStart = u.searchStart;
  } else {
    setTimedLimits(u);
  }

  Game& game = engine.game;
  // The book answers a game, not an analysis.
  game.useBook = game.useBook && u.game.ownBook && !endless && u.go.depth == 0 && u.go.nodes == 0 && u.go.mate == 0 &&
                 u.go.searchMoveCount == 0 && u.multiPv == 1;
  const MoveEntry chosen = chooseEngineMove(engine);
  const bool endedByItself = !u.stopped;
  u.activity = Activity::Idle;
  if (u.quit) return;
  if (!u.reported && chosen.move != NoMove) sendUnsearchedMove(u, chosen.move);
  // An endless search answers only when told to, even when it has ended.
  Line deferred;
  const bool hasDeferred = endless && endedByItself && !u.ponderHit && awaitStop(u, deferred);
  if (u.quit) return;
  sendBestMove(u, chosen.move);
  afterEngineMove(engine);
  if (hasDeferred) handleUciLine(u, deferred);
}

void setUciOption(Uci& u, const char* rest) {
  // "name <words> [value <words>]"
  const char* name = std::strstr(rest, "name ");
  if (name != rest) {
    sendLine(u.engine, "info string setoption needs a name\n");
    return;
  }
  name += 5;
  const char* value = std::strstr(name, " value ");
  std::string id(name, value ? value : name + std::strlen(name));
  while (!id.empty() && id.back() == ' ') id.pop_back();
  const std::string v = value ? value + 7 : "";
  std::string lower = id;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  Game& game = u.engine.game;
  const bool truthy = v == "true";
  if (lower == "ponder") {
    if (v != "true" && v != "false") sendLine(u.engine, "info string Ponder takes true or false\n");
  } else if (lower == "ownbook") {
    if (v != "true" && v != "false") {
      sendLine(u.engine, "info string OwnBook takes true or false\n");
      return;
    }
    u.game.ownBook = truthy;
    updateBookUse(u.engine, u.game);
  } else if (lower == "bookfile") {
    game.bookAvailable = openBook(u.engine.book, v.c_str());
    updateBookUse(u.engine, u.game);
    if (!game.bookAvailable) sendLine(u.engine, "info string cannot open the book %s\n", v.c_str());
  } else if (lower == "style") {
    SearchStyle style;
    if (parseStyle(v.c_str(), style))
      setSearchStyle(u.engine, style);
    else
      sendLine(u.engine, "info string Style has no value %s\n", v.c_str());
  } else if (lower == "multipv") {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < 1 || n > MaxMultiPv) {
      sendLine(u.engine, "info string MultiPV takes a number from 1 to %d\n", MaxMultiPv);
      return;
    }
    u.multiPv = static_cast<int>(n);
  } else if (lower == "clear hash") {
    clearHash(u.engine);
  } else if (lower == "uci_limitstrength") {
    if (v != "true" && v != "false") {
      sendLine(u.engine, "info string UCI_LimitStrength takes true or false\n");
      return;
    }
    setStrengthLimit(u.engine, truthy, u.engine.levelElo);
  } else if (lower == "uci_elo") {
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || n < MinLevelElo || n > MaxLevelElo) {
      sendLine(u.engine, "info string UCI_Elo takes a number from %d to %d\n", MinLevelElo, MaxLevelElo);
      return;
    }
    setStrengthLimit(u.engine, u.engine.limitStrength, static_cast<int>(n));
  } else if (lower == "uci_chess960") {
    if (v != "true" && v != "false") {
      sendLine(u.engine, "info string UCI_Chess960 takes true or false\n");
      return;
    }
    u.variant = truthy ? Variant::Chess960 : Variant::Standard;
  } else if (lower == "uci_analysemode") {
    // Analysis and play are searched alike.
    if (v != "true" && v != "false") sendLine(u.engine, "info string UCI_AnalyseMode takes true or false\n");
  } else if (lower == "hash" || lower == "threads") {
    const bool hash = lower == "hash";
    const long most = hash ? MaxHashMegabytes : MaxThreads;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || n < 1 || n > most) {
      sendLine(u.engine, "info string %s takes a number from 1 to %ld\n", hash ? "Hash" : "Threads", most);
      return;
    }
    if (hash)
      setHashMegabytes(u.engine, static_cast<int>(n));
    else
      setSearchThreads(u.engine, static_cast<int>(n));
  } else {
    sendLine(u.engine, "info string no option %s\n", id.c_str());
  }
}

void handleUciLine(Uci& u, const Line& line) {
  logPrintf(u.engine.log, "%s\n", line.text);
  struct FlushAfter {
    Log& log;
    ~FlushAfter() { flushLog(log); }
  } flushAfter{u.engine.log};
  if (line.cut) {
    sendLine(u.engine, "info string line too long: %.40s\n", line.text);
    return;
  }
  constexpr int MaxWords = MaxGamePlies + 16;
  static_assert(MaxWords * sizeof(Word) < 64 * 1024, "the words of a line fit on the stack");
  Word words[MaxWords];
  const int count = splitWords(line.text, words, MaxWords);
  if (count == 0) return;
  const Word& c = words[0];
  if (c.is("uci")) {
    identify(u);
  } else if (c.is("isready")) {
    sendLine(u.engine, "readyok\n");
  } else if (c.is("ucinewgame")) {
    Position start;
    setVariantStart(start, u.variant);
    beginSessionGame(u.engine, u.game, start);
    forgetSearches(u.engine);
  } else if (c.is("position")) {
    setPosition(u, words, count);
  } else if (c.is("go")) {
    if (readGo(u, words, count)) runGo(u);
  } else if (c.is("setoption")) {
    setUciOption(u, splitCommand(line.text).rest);
  } else if (c.is("quit")) {
    u.quit = true;
  } else if (c.is("stop") || c.is("ponderhit") || c.is("debug") || c.is("register")) {
  } else {
    sendLine(u.engine, "info string unknown command %s\n", c.str().c_str());
  }
}

}  // namespace

int runUci(Engine& engine, LineSource& source) {
  Uci u(engine, source);
  Position start;
  setStartPosition(start);
  u.game.ownBook = true;
  beginSessionGame(engine, u.game, start);
  const SearchReport protocolOne = engine.search.report;
  engine.search.report = {&u, sendInfo, nullptr, pollUci};
  identify(u);
  Line line;
  while (!u.quit && nextLine(source, line)) handleUciLine(u, line);
  engine.search.report = protocolOne;
  return 0;
}

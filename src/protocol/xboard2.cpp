#include "protocol/xboard2.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/style.h"
#include "eval/classic/evaluate.h"
#include "movegen/generate.h"
#include "notation/display.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "notation/setup.h"
#include "protocol/session.h"
#include "rules/legality.h"

namespace {

constexpr int XboardMate = 100000;     // thinking output: mate in N is XboardMate + N
constexpr int DrawAcceptScore = -150;  // a draw is welcome when the engine's last score is below this

enum class Mode { Force, Play, Analyze };
enum class Activity { Idle, Thinking, Pondering, Analyzing };
enum class Interrupt { None, MoveNow, Abort, Quit };

struct Xboard {
  Xboard(Engine& e, LineSource& s) : engine(e), source(s) {}

  Engine& engine;
  LineSource& source;

  // What the GUI asked for.
  Mode mode = Mode::Play;
  int engineSide = Black;  // the side the engine plays in Play mode
  bool post = false;       // thinking output
  bool ponder = false;     // think on the opponent's time
  int depthLimit = 0;      // "sd", 0 for none
  long moveTimeMs = 0;     // "st", 0 for none
  int movesPerControl = 0;
  long incrementMs = 0;
  long timeLeftMs = 300000;  // "time", the engine's clock
  long opponentTimeMs = 300000;

  // The game: where it began and the moves since, for take-back.
  SessionGame game;
  bool gameOver = false;      // ended by rule, or "result": no moves of the engine's own
  bool analysisDone = false;  // the analysis of this position ended by itself

  // The running search.
  Activity activity = Activity::Idle;
  Interrupt interrupt = Interrupt::None;
  long searchStart = 0;    // clock reading when the search began
  Move ponderMove = 0;     // the reply the engine expects, to ponder on
  Move expectedReply = 0;  // the reply the running ponder search assumes
  bool ponderHit = false;
  Move lastBest = 0, lastReply = 0;     // of the last iteration reported
  int lastScore = 0;                    // the engine's last search score, for draw offers
  bool readFirst = false;               // a command dropped the last search: read what has come before thinking again
  int multiPv = 1;                      // the MultiPV option
  Variant variant = Variant::Standard;  // "variant fischerandom": Chess960 until "new"
  // The root moves to search after "exclude" or "include": every legal move
  // until one is excluded; reset in every new position.
  bool rootRestricted = false;
  int rootMoveCount = 0;
  Move rootMoves[MaxMoves];
  bool reported = false;  // the running search has reported an iteration
  bool quit = false;
};

// The game

Position& position(Xboard& x) { return x.engine.game.position; }

// Castling in Chess960, as xboard writes it ("oh", not zero; the zeros are read too).
bool isCastlingWord(const std::string& word) {
  return word == "O-O" || word == "O-O-O" || word == "0-0" || word == "0-0-0";
}

bool isMoveWord(const std::string& word) {
  return isMoveText(word.c_str(), static_cast<int>(word.size())) || isCastlingWord(word);
}

// A move as xboard writes it: coordinates, and in Chess960 castling as O-O
// or O-O-O (a Chess960 castling's word is marked king-takes-rook).
struct XboardMoveText {
  explicit XboardMoveText(Move move) {
    if (move & KingTakesRook)
      std::snprintf(text, sizeof text, "%s", (move & CastleShort) ? "O-O" : "O-O-O");
    else
      moveToLongText(text, move);
  }
  const char* c_str() const { return text; }
  char text[8];
};

// The legal move a text from xboard names: coordinates (a Chess960 castling
// also as the king taking its rook), or O-O and O-O-O; NoMove for none.
Move xboardMove(const Position& pos, const std::string& text) {
  if (!isCastlingWord(text)) return legalMoveFor(pos, text.c_str());
  const Move side = text.size() == 3 ? CastleShort : CastleLong;
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  if (generated.kingCaptureFound) return NoMove;
  for (const MoveEntry* e = list; e != generated.end; ++e) {
    Position child;
    if ((e->move & side) && tryMove(pos, e->move, child)) return e->move;
  }
  return NoMove;
}

// A new position: every root move is to be searched again.
void newPosition(Xboard& x) {
  x.analysisDone = false;
  x.rootRestricted = false;
  x.rootMoveCount = 0;
}

void beginGame(Xboard& x, const Position& start) {
  beginSessionGame(x.engine, x.game, start);
  x.gameOver = false;
  x.ponderMove = 0;
  newPosition(x);
}

void playInGame(Xboard& x, Move move) {
  playSessionMove(x.engine, x.game, move);
  newPosition(x);
}

// "exclude MOVE", "include MOVE", "exclude all", "include all".
void changeRootMoves(Xboard& x, bool include, const char* what) {
  const Position& pos = position(x);
  if (std::strcmp(what, "all") == 0) {
    newPosition(x);
    x.rootRestricted = !include;
    return;
  }
  const Move move = xboardMove(pos, what);
  if (move == NoMove) {
    sendLine(x.engine, "Error (not a legal move): %s\n", what);
    return;
  }
  if (!x.rootRestricted) {  // from every legal move
    MoveList list;
    MoveEntry* end = generateMoves(pos, list).end;
    end = addUnderPromotions(list, end, list + MaxMoves);
    x.rootMoveCount = 0;
    for (const MoveEntry* e = list; e != end; ++e) {
      Position child;
      if (tryMove(pos, e->move, child)) x.rootMoves[x.rootMoveCount++] = e->move;
    }
    x.rootRestricted = true;
  }
  int at = 0;
  while (at < x.rootMoveCount && x.rootMoves[at] != move) ++at;
  if (include && at == x.rootMoveCount) x.rootMoves[x.rootMoveCount++] = move;
  if (!include && at < x.rootMoveCount) x.rootMoves[at] = x.rootMoves[--x.rootMoveCount];
  x.analysisDone = false;
}

// The result line when the game has ended by rule, in Play mode.
void announceGameEnd(Xboard& x) {
  MoveCounters counters = {0, 0, ClockInterval, nullptr};
  const GameResult result = gameEndResult(position(x), x.engine.game.record, counters);
  if (result == GameResult::GoesOn) return;
  x.gameOver = true;
  if (x.mode != Mode::Play) return;
  switch (result) {
    case GameResult::BlackMated: sendLine(x.engine, "1-0 {White mates}\n"); break;
    case GameResult::WhiteMated: sendLine(x.engine, "0-1 {Black mates}\n"); break;
    case GameResult::Stalemate: sendLine(x.engine, "1/2-1/2 {Stalemate}\n"); break;
    case GameResult::Repetition: sendLine(x.engine, "1/2-1/2 {Draw by repetition}\n"); break;
    case GameResult::FiftyMoves: sendLine(x.engine, "1/2-1/2 {Draw by fifty-move rule}\n"); break;
    case GameResult::NoMatingMaterial: sendLine(x.engine, "1/2-1/2 {Insufficient material}\n"); break;
    case GameResult::GoesOn: break;
  }
}

// Search reports

int thinkingCentiseconds(const Xboard& x) { return static_cast<int>((millisNow(x.engine) - x.searchStart) / 10); }

// An iteration's line, when the GUI wants them; its score and variation are
// kept for draw offers, hints and pondering.
void postIteration(Xboard& x, const IterationInfo& info) {
  x.reported = true;
  if (info.multiPv == 1) {
    x.lastScore = info.value;
    x.lastBest = info.pvLength > 0 ? info.pv[0] : 0;
    x.lastReply = info.pvLength > 1 ? info.pv[1] : 0;
  }
  if (!x.post) return;
  LineBuilder line;
  line.add("%d %d %d %llu", info.depth, xboardScore(info.value), thinkingCentiseconds(x),
           static_cast<unsigned long long>(info.nodes));
  for (int j = 0; j < info.pvLength; ++j) line.add(" %s", XboardMoveText(info.pv[j]).c_str());
  sendLine(x.engine, "%s\n", line.text);
}

void postThinking(void* context, const IterationInfo& info) {
  Xboard& x = *static_cast<Xboard*>(context);
  // An iteration cut short reports a line the engine will not play.
  if (x.engine.search.stopSearch) return;
  postIteration(x, info);
}

// A move chosen without a search (the book's, the only legal one, a mate in
// one) still gets its line: a GUI shows a score for every move.
void postUnsearchedMove(Xboard& x, Move move) {
  const int value = unsearchedMoveValue(x.engine, position(x), move);
  postIteration(x, {1, 1, 1, value, x.engine.search.counters.node, &move, 1, -1});
}

void answerPeriodicUpdate(Xboard& x) {
  const SearchProgress& p = x.engine.search.progress;
  if (x.activity != Activity::Analyzing) return;
  sendLine(x.engine, "stat01: %d %llu %d %d %d %s\n", thinkingCentiseconds(x),
           static_cast<unsigned long long>(x.engine.search.counters.node), p.depth, p.moveCount - p.moveIndex,
           p.moveCount, p.move ? XboardMoveText(p.move).c_str() : "");
}

void answerHint(Xboard& x) {
  const Move hint = x.activity == Activity::Analyzing ? x.lastBest : x.ponderMove ? x.ponderMove : x.lastReply;
  if (hint) sendLine(x.engine, "Hint: %s\n", XboardMoveText(hint).c_str());
}

void answerBook(Xboard& x) {
  Game& game = x.engine.game;
  BookReply replies[32];
  const int count = game.useBook ? listBookReplies(x.engine.book, game.position, game.movesPlayed, replies, 32) : 0;
  LineBuilder text;
  for (int i = 0; i < count; ++i)
    if (legalMoveFor(position(x), replies[i].text)) text.add(" %s %d%%\n", replies[i].text, replies[i].percent);
  if (text.used == 0) text.add(" no book moves\n");
  sendLine(x.engine, "%s\n", text.text);
}

// Commands that change nothing in the game and may be answered at once,
// also while the engine ponders or analyses.
bool answersAtOnce(const std::string& c) {
  return c == "ping" || c == "post" || c == "nopost" || c == "time" || c == "otim" || c == "hard" || c == "easy" ||
         c == "." || c == "hint" || c == "bk" || c == "computer" || c == "name" || c == "rating" || c == "accepted" ||
         c == "rejected" || c == "random" || c == "ics" || c == "xboard" || c == "protover" || c == "?";
}

void sendFeatures(Xboard& x);

void answerAtOnce(Xboard& x, const Words& w) {
  const std::string& c = w.command;
  if (c == "ping") {
    sendLine(x.engine, "pong %s\n", w.rest);
  } else if (c == "post") {
    x.post = true;
  } else if (c == "nopost") {
    x.post = false;
  } else if (c == "time") {
    x.timeLeftMs = millisFrom(w.rest, 10);
  } else if (c == "otim") {
    x.opponentTimeMs = millisFrom(w.rest, 10);
  } else if (c == "hard" || c == "easy") {
    x.ponder = c == "hard";
  } else if (c == ".") {
    answerPeriodicUpdate(x);
  } else if (c == "hint") {
    answerHint(x);
  } else if (c == "bk") {
    answerBook(x);
  } else if (c == "protover") {
    if (std::atoi(w.rest) >= 2) sendFeatures(x);
  }
}

// The time the engine's own move may take, from the clock xboard last told.
TimePlan planXboardMove(const Xboard& x) {
  const int movesToGo = movesToXboardControl(x.movesPerControl, x.game.plies, x.game.start.sideToMove == Black);
  return planMoveTime({x.timeLeftMs, x.incrementMs, movesToGo, x.moveTimeMs});
}

// The search's clock poll: looks at the lines that have arrived.
bool pollXboard(void* context) {
  Xboard& x = *static_cast<Xboard*>(context);
  LineSource& source = x.source;
  for (int i = 0; i < waitingLines(source);) {
    const Words w = splitCommand(waitingLine(source, i));
    const std::string& c = w.command;
    Line taken;
    if (c == "quit") {
      x.interrupt = Interrupt::Quit;
      return true;
    }
    if (x.activity == Activity::Thinking) {
      // On the engine's move: "?" plays it now; a command that changes the
      // game or the mode drops it; the rest waits until it is played.
      if (c == "?") {
        takeLine(source, i, taken);
        x.interrupt = Interrupt::MoveNow;
        return true;
      }
      const bool changesGame = c == "force" || c == "new" || c == "result" || c == "setboard" || c == "edit" ||
                               c == "undo" || c == "remove" || c == "analyze" || c == "go" || c == "playother" ||
                               c == "white" || c == "black" || c == "usermove" || c == "exit" || isMoveWord(c);
      if (changesGame) {
        x.interrupt = Interrupt::Abort;
        return true;
      }
      if (i == 0 && (c == "post" || c == "nopost")) {
        takeLine(source, i, taken);
        logPrintf(x.engine.log, "%s\n", taken.text);
        answerAtOnce(x, splitCommand(taken.text));
        continue;
      }
      ++i;
      continue;
    }
    // Pondering or analysing: the lines are handled in order, the oldest first.
    if (i > 0) return false;
    if (c == "easy" && x.activity == Activity::Pondering) {
      x.interrupt = Interrupt::Abort;
      return true;
    }
    if (answersAtOnce(c)) {
      takeLine(source, i, taken);
      logPrintf(x.engine.log, "%s\n", taken.text);
      answerAtOnce(x, splitCommand(taken.text));
      continue;
    }
    const std::string moveText = c == "usermove" ? splitCommand(w.rest).command : c;
    if (x.activity == Activity::Pondering && isMoveWord(moveText)) {
      const Move move = xboardMove(position(x), moveText);
      if (move != NoMove && move == x.expectedReply) {
        // The expected reply: the search goes on, now on the engine's own clock.
        takeLine(source, i, taken);
        logPrintf(x.engine.log, "%s\n", taken.text);
        playInGame(x, move);
        logPosition(x.engine.log, position(x));
        x.ponderHit = true;
        x.activity = Activity::Thinking;
        SearchLimits& limits = x.engine.search.limits;
        limits.infinite = false;
        limits.turnStart = millisNow(x.engine);
        setPlannedTime(limits, planXboardMove(x));
        return false;
      }
    }
    x.interrupt = Interrupt::Abort;
    return true;
  }
  // Nothing to read: an endless search waits on the GUI, unless the input has
  // closed, which ends it as "quit" would.
  if (waitingLines(source) == 0) {
    if (inputEnded(source)) {
      x.interrupt = Interrupt::Quit;
      return true;
    }
    if (x.activity != Activity::Thinking) idleLines(source);
  }
  return false;
}

// Searches

// The limits of a search of the engine's own move.
void setMoveLimits(Xboard& x) {
  SearchLimits& limits = x.engine.search.limits;
  limits.clock = x.engine.clock;
  limits.turnStart = x.searchStart = millisNow(x.engine);
  setPlannedTime(limits, planXboardMove(x));
  limits.clockMargin = 0;
  limits.underPromotions = true;
  limits.multiPv = x.multiPv;
  limits.mateMoves = 0;
  limits.searchMoveCount = x.rootMoveCount;
  std::copy(x.rootMoves, x.rootMoves + x.rootMoveCount, limits.searchMoves);
  limits.maxDepth = std::min(x.depthLimit > 0 ? x.depthLimit : MaxDepth, x.engine.depthCap);
  limits.infinite = false;
}

void setInfiniteLimits(Xboard& x) {
  setMoveLimits(x);
  x.engine.search.limits.infinite = true;
}

// The engine's move is made and announced, and the game checked for its end.
void announceEngineMove(Xboard& x, Move move) {
  sendLine(x.engine, "move %s\n", XboardMoveText(move).c_str());
  playInGame(x, move);
  logPosition(x.engine.log, position(x));
  flushLog(x.engine.log);
  afterEngineMove(x.engine);
  announceGameEnd(x);
}

// The move a search chose, played with the reply to ponder on next; no move
// means the side to move could take the king (an illegal set-up or move),
// and the engine waits in force mode.
void playChosenMove(Xboard& x, const MoveEntry& chosen) {
  if (chosen.move == NoMove) {
    x.mode = Mode::Force;
    return;
  }
  x.ponderMove = x.lastBest == chosen.move ? x.lastReply : 0;
  announceEngineMove(x, chosen.move);
}

void think(Xboard& x) {
  announceGameEnd(x);
  if (x.gameOver) return;
  x.activity = Activity::Thinking;
  x.interrupt = Interrupt::None;
  x.lastReply = 0;
  x.reported = false;
  x.engine.search.counters.node = 0;
  setMoveLimits(x);
  Game& game = x.engine.game;
  game.useBook = game.useBook && x.game.ownBook;
  const MoveEntry chosen = chooseEngineMove(x.engine);
  x.activity = Activity::Idle;
  if (x.interrupt == Interrupt::Quit) {
    x.quit = true;
    return;
  }
  if (x.interrupt == Interrupt::Abort) return;
  if (!x.reported && chosen.move != NoMove) postUnsearchedMove(x, chosen.move);
  playChosenMove(x, chosen);
}

void ponder(Xboard& x) {
  const Move expected = x.expectedReply = x.ponderMove;
  x.ponderMove = 0;
  Position child;
  if (!tryMove(position(x), expected, child)) return;
  GameRecord record = x.engine.game.record;
  recordPly(record, child);
  x.activity = Activity::Pondering;
  x.interrupt = Interrupt::None;
  x.ponderHit = false;
  x.engine.search.counters.node = 0;
  setInfiniteLimits(x);
  // The thinking lines while pondering leave out the move pondered on: the
  // protocol wants it announced first.
  if (x.post) sendLine(x.engine, "Hint: %s\n", XboardMoveText(expected).c_str());
  const MoveEntry chosen = searchEngineMove(x.engine, child, record);
  x.activity = Activity::Idle;
  if (x.interrupt == Interrupt::Quit) x.quit = true;
  if (x.interrupt != Interrupt::None && x.interrupt != Interrupt::MoveNow) return;
  if (!x.ponderHit) return;  // the search ended by itself before the reply came: it is searched anew
  playChosenMove(x, chosen);
}

void analyze(Xboard& x) {
  x.activity = Activity::Analyzing;
  x.interrupt = Interrupt::None;
  x.lastBest = 0;
  x.reported = false;
  x.engine.search.counters.node = 0;
  setInfiniteLimits(x);
  Position pos = position(x);
  const MoveEntry chosen = searchEngineMove(x.engine, pos, x.engine.game.record);
  x.activity = Activity::Idle;
  if (x.interrupt == Interrupt::Quit) x.quit = true;
  if (x.interrupt != Interrupt::None) return;
  x.analysisDone = true;
  if (!x.reported && chosen.move != NoMove) postUnsearchedMove(x, chosen.move);
  x.lastBest = chosen.move;
}

// Commands

void readXboardLevel(Xboard& x, const char* rest) {
  char base[64] = "", increment[64] = "";
  char* end;
  const long moves = std::strtol(rest, &end, 10);
  if (end == rest || std::sscanf(end, "%63s %63s", base, increment) < 1) return;
  x.movesPerControl = static_cast<int>(std::clamp(moves, 0L, 10000L));
  const char* colon = std::strchr(base, ':');
  x.timeLeftMs = x.opponentTimeMs =
      clampMillis(std::strtod(base, nullptr) * 60000 + (colon ? std::strtod(colon + 1, nullptr) * 1000 : 0));
  x.incrementMs = millisFrom(increment, 1000);
  x.moveTimeMs = 0;
}

void setXboardOption(Xboard& x, const char* rest) {
  const char* equals = std::strchr(rest, '=');
  const std::string name(rest, equals ? equals : rest + std::strlen(rest));
  const char* value = equals ? equals + 1 : "";
  Game& game = x.engine.game;
  if (name == "OwnBook") {
    x.game.ownBook = std::strtol(value, nullptr, 10) != 0;
    updateBookUse(x.engine, x.game);
  } else if (name == "BookFile") {
    game.bookAvailable = openBook(x.engine.book, value);
    updateBookUse(x.engine, x.game);
    if (!game.bookAvailable) sendLine(x.engine, "tellusererror Cannot open the book %s\n", value);
  } else if (name == "MultiPV") {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (end == value || *end != '\0' || n < 1 || n > MaxMultiPv)
      sendLine(x.engine, "Error (unsupported value): option %s\n", rest);
    else
      x.multiPv = static_cast<int>(n);
  } else if (name == "UCI_LimitStrength") {
    setStrengthLimit(x.engine, std::strtol(value, nullptr, 10) != 0, x.engine.levelElo);
  } else if (name == "UCI_Elo") {
    char* end = nullptr;
    const long n = std::strtol(value, &end, 10);
    if (end == value || *end != '\0' || n < MinLevelElo || n > MaxLevelElo)
      sendLine(x.engine, "Error (unsupported value): option %s\n", rest);
    else
      setStrengthLimit(x.engine, x.engine.limitStrength, static_cast<int>(n));
  } else if (name == "Style") {
    SearchStyle style;
    if (parseStyle(value, style))
      setSearchStyle(x.engine, style);
    else
      sendLine(x.engine, "Error (unsupported value): option %s\n", rest);
  } else {
    sendLine(x.engine, "Error (unknown option): %s\n", name.c_str());
  }
}

void sendFeatures(Xboard& x) {
  sendLine(x.engine, "feature done=0\n");
  sendLine(
      x.engine,
      "feature myname=\"kaisla " KAISLA_VERSION
      "\" setboard=1 ping=1 usermove=1 san=0 time=1 draw=1 sigint=0 "
      "sigterm=0 reuse=1 analyze=1 colors=0 playother=1 variants=\"normal,fischerandom\" name=0 nps=0 debug=1 pause=0 "
      "exclude=1 setscore=0 memory=1 smp=1\n");
  const bool strong = x.engine.style == SearchStyle::Strong;
  sendLine(x.engine, "feature option=\"Style -combo %sclassic /// %sstrong\"\n", strong ? "" : "*", strong ? "*" : "");
  sendLine(x.engine, "feature option=\"MultiPV -spin %d 1 %d\"\n", x.multiPv, MaxMultiPv);
  sendLine(x.engine, "feature option=\"UCI_LimitStrength -check %d\"\n", x.engine.limitStrength ? 1 : 0);
  sendLine(x.engine, "feature option=\"UCI_Elo -spin %d %d %d\"\n", x.engine.levelElo, MinLevelElo, MaxLevelElo);
  sendLine(x.engine, "feature option=\"OwnBook -check %d\"\n", x.game.ownBook ? 1 : 0);
  sendLine(x.engine, "feature option=\"BookFile -file book.txt\"\n");
  sendLine(x.engine, "feature done=1\n");
}

// Edit mode over the line source: the engine's own edit commands.
void edit(Xboard& x) {
  Position pos = position(x);
  EditMode mode = beginEdit(pos);
  Line line;
  while (nextLine(x.source, line)) {
    logPrintf(x.engine.log, "%s\n", line.text);
    const std::string withNewline = std::string(line.text) + "\n";
    if (editLine(mode, pos, withNewline.c_str())) {
      pos.fiftyCounter = 0;
      beginGame(x, pos);
      x.engine.game.useBook = false;
      logPosition(x.engine.log, pos);
      return;
    }
  }
  x.quit = true;
}

void handleXboardLine(Xboard& x, const Line& line) {
  logPrintf(x.engine.log, "%s\n", line.text);
  struct FlushAfter {
    Log& log;
    ~FlushAfter() { flushLog(log); }
  } flushAfter{x.engine.log};
  if (line.cut) {
    sendLine(x.engine, "Error (line too long): %.40s\n", line.text);
    return;
  }
  const Words w = splitCommand(line.text);
  const std::string& c = w.command;
  Game& game = x.engine.game;
  if (c.empty()) return;
  if (answersAtOnce(c)) {
    answerAtOnce(x, w);
  } else if (c == "quit") {
    x.quit = true;
  } else if (c == "new") {
    x.variant = Variant::Standard;  // a variant comes after "new"
    Position start;
    setStartPosition(start);
    beginGame(x, start);
    forgetSearches(x.engine);
    x.mode = Mode::Play;
    x.engineSide = Black;
    x.depthLimit = 0;
  } else if (c == "force") {
    x.mode = Mode::Force;
  } else if (c == "go") {
    x.mode = Mode::Play;
    x.engineSide = position(x).sideToMove;
  } else if (c == "playother") {
    x.mode = Mode::Play;
    x.engineSide = position(x).sideToMove == White ? Black : White;
  } else if (c == "white" || c == "black") {
    position(x).sideToMove = c == "white" ? White : Black;
    position(x).epSquare = 0;
    x.engineSide = c == "white" ? Black : White;
  } else if (c == "level") {
    readXboardLevel(x, w.rest);
  } else if (c == "st") {
    x.moveTimeMs = millisFrom(w.rest, 1000);
  } else if (c == "sd") {
    x.depthLimit =
        static_cast<int>(std::max(1L, std::min(static_cast<long>(MaxDepth), std::strtol(w.rest, nullptr, 10))));
  } else if (c == "setboard") {
    Position pos;
    std::string error;
    if (setUpFromFen(w.rest, pos, error, x.variant)) {
      beginGame(x, pos);
    } else {
      // The FEN goes with the message: a GUI that stops an analysis by setting
      // up an empty board (PyChess) knows its own idiom by it and hides it.
      sendLine(x.engine, "tellusererror Illegal position: %s\n", w.rest);
      logPrintf(x.engine.log, "Illegal position: %s\n", error.c_str());
    }
  } else if (c == "edit") {
    edit(x);
  } else if (c == "undo" || c == "remove") {
    if (!takeBackPlies(x.engine, x.game, c == "undo" ? 1 : 2))
      sendLine(x.engine, "Error (command not legal now): %s\n", c.c_str());
    newPosition(x);
    x.ponderMove = 0;
  } else if (c == "exclude" || c == "include") {
    changeRootMoves(x, c == "include", w.rest);
  } else if (c == "analyze") {
    x.mode = Mode::Analyze;
    x.analysisDone = false;
  } else if (c == "exit") {
    if (x.mode == Mode::Analyze) x.mode = Mode::Force;
  } else if (c == "draw") {
    if (x.mode == Mode::Play && x.game.plies > 0 && (x.lastScore < DrawAcceptScore || isDeadPosition(position(x))))
      sendLine(x.engine, "offer draw\n");
  } else if (c == "result") {
    x.gameOver = true;
    x.ponderMove = 0;
  } else if (c == "option") {
    setXboardOption(x, w.rest);
  } else if (c == "memory" || c == "cores") {
    // The strong style's table size and threads; the classic search has neither.
    const long n = std::strtol(w.rest, nullptr, 10);
    const int clamped = static_cast<int>(std::clamp(n, 1L, c == "memory" ? long{MaxHashMegabytes} : long{MaxThreads}));
    if (c == "memory")
      setHashMegabytes(x.engine, clamped);
    else
      setSearchThreads(x.engine, clamped);
  } else if (c == "egtpath") {
  } else if (c == "variant") {
    // After "new": the variant's start, until xboard sets up its own
    // (Chess960's shuffled one).
    const bool chess960 = std::strcmp(w.rest, "fischerandom") == 0;
    if (!chess960 && std::strcmp(w.rest, "normal") != 0) {
      sendLine(x.engine, "Error (unsupported variant): %s\n", w.rest);
      return;
    }
    x.variant = chess960 ? Variant::Chess960 : Variant::Standard;
    Position start;
    setVariantStart(start, x.variant);
    beginGame(x, start);
  } else if (c == "usermove" || isMoveWord(c)) {
    const char* text = c == "usermove" ? w.rest : line.text;
    const Move move = xboardMove(position(x), text);
    if (move == NoMove) {
      sendLine(x.engine, "Illegal move: %s\n", text);
      return;
    }
    if (x.ponderMove != move) x.ponderMove = 0;  // no pondering on a stale guess
    playInGame(x, move);
    logPosition(x.engine.log, game.position);
    if (x.mode == Mode::Play) announceGameEnd(x);
  } else {
    sendLine(x.engine, "Error (unknown command): %s\n", line.text);
  }
}

}  // namespace

int xboardScore(int score) {
  const int moves = movesToMate(score);
  if (moves > 0) return XboardMate + moves;
  if (moves < 0) return -XboardMate + moves;
  return score;
}

int runXboard(Engine& engine, LineSource& source, bool features) {
  Xboard x(engine, source);
  // The game so far (moves typed before "protover") goes on, without take-back.
  Position start;
  setStartPosition(start);
  x.game.start = engine.game.position;
  x.game.fromStandardStart = engine.game.record.gamePly == 0 && samePosition(engine.game.position, start);
  x.game.ownBook = true;
  x.game.plies = 0;
  const SearchReport protocolOne = engine.search.report;
  engine.search.report = {&x, postThinking, nullptr, pollXboard};
  if (features) sendFeatures(x);

  // On its move the engine thinks at once, the lines that come meanwhile
  // waiting for its answer (unless they end the search). Otherwise the lines
  // that have arrived come first; then it analyses or ponders as the mode
  // says, or waits for the next line.
  while (!x.quit) {
    const bool playing = x.mode == Mode::Play && !x.gameOver;
    const bool waiting = waitingLines(source) > 0;
    if (!waiting) x.readFirst = false;
    if (playing && position(x).sideToMove == x.engineSide && !x.readFirst) {
      think(x);
      x.readFirst = x.interrupt == Interrupt::Abort;
      continue;
    }
    // After "exclude all" nothing is left to analyse until a move is included.
    if (x.rootRestricted && x.rootMoveCount == 0) x.analysisDone = true;
    if (!waiting && x.mode == Mode::Analyze && !x.analysisDone) {
      analyze(x);
      continue;
    }
    if (!waiting && playing && x.ponder && x.ponderMove) {
      ponder(x);
      continue;
    }
    Line line;
    if (!nextLine(source, line)) break;
    handleXboardLine(x, line);
  }
  engine.search.report = protocolOne;
  return 0;
}

#include "protocol/xboard1.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/classic/evaluate.h"
#include "movegen/generate.h"
#include "notation/display.h"
#include "notation/movetext.h"
#include "notation/setup.h"

namespace {

bool isLine(const char* line, const char* command) { return std::strcmp(line, command) == 0; }

template <std::size_t N>
bool hasPrefix(const char* line, const char (&prefix)[N]) {
  return std::strncmp(line, prefix, N - 1) == 0;
}

// The thinking line gives node counts as signed 32-bit numbers: a count past
// 2^31 wraps, as readers of the logs expect.
int printedCount(std::uint64_t nodes) { return static_cast<int>(static_cast<std::uint32_t>(nodes)); }

// "depth value 0 nodes pv... " with every field followed by a blank, on
// standard output and in the log.
constexpr int IntegerText = 11;  // "-2147483648"
constexpr int ThinkingLineSize = 4 * (IntegerText + 1) + PvColumns * MoveTextSize + 2;

void printThinkingLine(void* context, const IterationInfo& info) {
  Engine& engine = *static_cast<Engine*>(context);
  char line[ThinkingLineSize];
  int used = std::snprintf(line, sizeof line, "%d %d %d %d ", info.depth, info.value, 0, printedCount(info.nodes));
  for (int j = 0; j < info.pvLength && j < PvColumns; ++j) {
    char text[MoveTextSize];
    moveToText(text, MoveEntry{info.pv[j], 0});
    used += std::snprintf(line + used, sizeof line - used, "%s ", text);
  }
  std::snprintf(line + used, sizeof line - used, "\n");
  printOut(engine.console, "%s", line);
  logWrite(engine.log, line);
  flushLog(engine.log);
}

void printDeepQuiescence(void* context, const Position& pos, int ply, std::uint64_t nodes) {
  Engine& engine = *static_cast<Engine*>(context);
  showBoard(engine.console, engine.log, pos);
  printOut(engine.console, "Quie, ply=%d, node=%d\n", ply, printedCount(nodes));
}

bool choosesProtocolTwo(const char* line) { return hasPrefix(line, "protover") && std::atoi(line + 8) >= 2; }

// "white", "black" and "go" are held back while a rejected move text opened the game.
bool sideCommandsAllowed(const Game& game) { return !game.firstMoveRejected || game.record.gamePly >= 2; }

}  // namespace

void answerDrawOffer(Engine& engine) {
  Game& game = engine.game;
  if (game.record.gamePly <= DrawOfferPlies) return;
  // The same threshold for both sides: the score is from the view of the side
  // that was to move in the last search.
  const int score = engine.lastScore;
  const bool whiteToMove = game.position.sideToMove == White;
  if ((whiteToMove && score > DrawOfferScore) || (!whiteToMove && score < DrawOfferScore)) {
    printOut(engine.console, "offer draw\n");
    game.engineActive = false;
  }
}

bool playOpponentMove(Engine& engine, const char* line) {
  Game& game = engine.game;
  Position& pos = game.position;
  game.firstMoveRejected = false;
  const MoveEntry parsed = completeMove(pos, textToMove(line));

  MoveList list;
  const MoveEntry* end = list;
  if (pos.sideToMove == White)
    end = generateWhiteMoves(pos, list).end;
  else if (pos.sideToMove == Black)
    end = generateBlackMoves(pos, list).end;

  for (const MoveEntry* e = list; e < end; ++e) {
    char text[MoveTextSize];
    moveToText(text, *e);
    logPrintf(engine.log, "%s ", text);
    if (!sameMove(e->move, parsed.move)) continue;
    // The generated entry is played, so its own castling and en-passant marks
    // apply; a promotion becomes the piece the text names (a queen without a letter).
    makeMove(pos, withNamedPromotion(e->move, parsed.move), engine.search.counters);
    engine.search.counters.ply = 0;  // the game position is the root of the next search
    recordMoveText(game, text);
    recordPly(game.record, pos);
    logPosition(engine.log, pos);
    return true;
  }

  printOut(engine.console, "Illegal move: %s\nSTM=%d\n", line, pos.sideToMove);
  logPrintf(engine.log, "Illegal move: %s\nSTM=%d, current ply=%d\n", line, pos.sideToMove, game.record.gamePly);
  if (game.record.gamePly == 0) game.firstMoveRejected = true;
  return false;
}

Interpreted interpretCommands(Engine& engine) {
  Game& game = engine.game;
  Position& pos = game.position;
  char line[LineBufferSize];
  // The end of input counts as "quit"; nothing is logged for the missing line.
  while (readLine(engine.console, line)) {
    const bool firstLine = engine.console.linesRead == 1;
    // A log that waits for the protocol: "xboard" says nothing yet, the
    // line that chooses a later protocol sends it to the state folder, and
    // any other line is protocol 1's.
    if (engine.log.holding && !isLine(line, "xboard\n"))
      placeLog(engine, (firstLine && isLine(line, "uci\n")) || choosesProtocolTwo(line));
    logWrite(engine.log, line);
    // The log reaches the disk line by line: a GUI may kill the engine at any time.
    struct FlushAfter {
      Log& log;
      ~FlushAfter() { flushLog(log); }
    } flushAfter{engine.log};
    if (isLine(line, "quit\n")) {
      return Interpreted::Quit;
    } else if (isLine(line, "new\n")) {
      newGame(game);
      forgetSearches(engine);
    } else if (isLine(line, "random\n")) {
    } else if (isLine(line, "white\n")) {
      if (sideCommandsAllowed(game)) pos.sideToMove = White;
    } else if (isLine(line, "black\n")) {
      if (sideCommandsAllowed(game)) pos.sideToMove = Black;
    } else if (isLine(line, "display\n")) {
      showBoard(engine.console, engine.log, pos);
    } else if (isLine(line, "evaluate\n")) {
      printOut(engine.console, "Aseman arvo: %d\n\n", evaluate(pos));
    } else if (isLine(line, "xboard\n") || isLine(line, "post\n") || isLine(line, "nopost\n")) {
    } else if (isLine(line, "go\n")) {
      game.engineActive = true;
      if (sideCommandsAllowed(game)) return Interpreted::EngineMoves;
    } else if (isLine(line, "force\n")) {
      game.engineActive = false;
    } else if (isLine(line, "hard\n") || isLine(line, "easy\n") || isLine(line, "computer\n")) {
    } else if (hasPrefix(line, "level")) {
      parseLevel(engine.time, line);
    } else if (isLine(line, "draw\n")) {
      answerDrawOffer(engine);
    } else if (hasPrefix(line, "time")) {
      parseTime(engine.time, line);
    } else if (hasPrefix(line, "otim") || hasPrefix(line, "resul")) {
    } else if (hasPrefix(line, "mtt")) {
      parseMovesToTimecheck(engine.time, line);
    } else if (isLine(line, "edit\n")) {
      if (!editPosition(engine.console, engine.log, pos)) return Interpreted::Quit;
      game.useBook = false;  // the book is keyed by moves from the start position
    } else if (std::strlen(line) == BoardStringLength) {
      setupFromBoardString(pos, line);
      showBoard(engine.console, engine.log, pos);
      game.useBook = false;
    } else if (choosesProtocolTwo(line)) {
      return Interpreted::ProtocolTwo;
    } else if (firstLine && isLine(line, "uci\n")) {
      return Interpreted::Uci;
    } else if (playOpponentMove(engine, line) && game.engineActive) {
      return Interpreted::EngineMoves;
    }
  }
  return Interpreted::Quit;
}

GameResult checkGameEnd(Engine& engine) {
  Game& game = engine.game;
  const GameResult result = gameEndResult(game.position, game.record, engine.search.counters);
  const char* line = nullptr;
  switch (result) {
    case GameResult::BlackMated: line = "1-0 {White mates}\n"; break;
    case GameResult::WhiteMated: line = "0-1 {Black mates}\n"; break;
    case GameResult::Stalemate: line = "1/2-1/2 {Stalemate}\n"; break;
    case GameResult::Repetition: line = "1/2-1/2 {Threefold repetition}\n"; break;
    case GameResult::FiftyMoves: line = "1/2-1/2 {Draw by fifty rules}\n"; break;
    case GameResult::NoMatingMaterial: line = "1/2-1/2 {No mating material}\n"; break;
    case GameResult::GoesOn: return result;
  }
  printOut(engine.console, "%s", line);
  game.engineActive = false;
  return result;
}

void reportInProtocolOne(Engine& engine) {
  engine.search.report = {&engine, printThinkingLine, printDeepQuiescence, nullptr};
}

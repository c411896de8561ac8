#include "driver/engine.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "board/makemove.h"
#include "board/tables.h"
#include "driver/audit.h"
#include "driver/display.h"
#include "driver/interpreter.h"
#include "driver/notation.h"
#include "driver/uci.h"
#include "driver/xboard.h"
#include "search/history.h"
#include "search/root.h"

namespace {

// Node counts are printed as the signed 32-bit numbers the protocol has always shown.
int printedCount(std::uint64_t nodes) { return static_cast<int>(static_cast<std::uint32_t>(nodes)); }

// "depth value 0 nodes pv... " with every field followed by a blank, on
// standard output and in the log.
constexpr int IntegerText = 11;  // "-2147483648"
constexpr int ThinkingLineSize = 4 * (IntegerText + 1) + PvColumns * MoveTextSize + 2;

void reportIteration(void* context, int depth, int value, std::uint64_t nodes, const MoveEntry* pv, int length) {
  Engine& engine = *static_cast<Engine*>(context);
  char line[ThinkingLineSize];
  int used = std::snprintf(line, sizeof line, "%d %d %d %d ", depth, value, 0, printedCount(nodes));
  for (int j = 0; j < length && j < PvColumns; ++j) {
    char text[MoveTextSize];
    moveToText(text, pv[j]);
    used += std::snprintf(line + used, sizeof line - used, "%s ", text);
  }
  std::snprintf(line + used, sizeof line - used, "\n");
  printOut(engine.console, "%s", line);
  logWrite(engine.log, line);
  flushLog(engine.log);
}

void reportDeepQuiescence(void* context, const Position& pos, int ply, std::uint64_t nodes) {
  Engine& engine = *static_cast<Engine*>(context);
  showBoard(engine.console, engine.log, pos);
  printOut(engine.console, "Quie, ply=%d, node=%d\n", ply, printedCount(nodes));
}

// Steps 6 to 17 of a pass of the game loop: choose, make, record, announce.
void playEngineMove(Engine& engine) {
  Game& game = engine.game;
  Position& pos = game.position;

  // Step 6. The move. The search finds none only when the side to move could
  // take the enemy king (after an illegal move, or in such a set-up; mate and
  // stalemate have switched the engine off already): it then plays nothing
  // and waits in force mode.
  SearchLimits& limits = engine.search.limits;
  limits.clock = engine.clock;
  limits.turnStart = engine.time.turnStart;
  limits.centisecondsPerMove = engine.time.centisecondsPerMove;
  const MoveEntry chosen = chooseEngineMove(engine);
  if (movePiece(chosen.move) == 0) {
    game.engineActive = false;
    logWrite(engine.log, "No legal move to play.\n");
    return;
  }

  // Step 7-11. Make it and keep the records; audit the position it gives.
  makeMove(pos, chosen.move, engine.search.counters);
  engine.search.counters.ply = 0;  // the game position is the root of the next search
  game.firstMoveRejected = false;
  recordPly(game.record, pos);
  auditPosition(engine.log, pos);
  ageHistory(engine.search.history);

  // Step 12-14. Announce and log it.
  char text[MoveTextSize];
  moveToText(text, chosen);
  printOut(engine.console, "move %s\n", text);
  logPrintf(engine.log, "%s\n", text);
  recordMoveText(game, text);
  logPosition(engine.log, pos);

  // Step 15-17. The clock count, a mate or draw made by this move, the node count.
  advanceTimeControl(engine.time);
  checkGameEnd(engine);
  engine.search.counters.node = 0;
}

}  // namespace

MoveEntry searchEngineMove(Engine& engine, Position& pos, const GameRecord& record) {
  return searchRoot(engine.search, pos, record);
}

// The book answers with a legal generated move or with the empty move, which
// leaves the turn to the search.
MoveEntry chooseEngineMove(Engine& engine) {
  Game& game = engine.game;
  MoveEntry chosen = BlankEntry;
  bool fromBook = false;
  if (game.useBook) {
    const MoveEntry reply = bookMove(engine.book, game, engine.search.counters);
    fromBook = game.useBook && (moveFrom(reply.move) != 0 || moveTo(reply.move) != 0);
    if (fromBook) chosen = reply;
  }
  // The search works on a copy: the game's position stays the game's while
  // the front end reads it during the search.
  Position root = game.position;
  if (!fromBook) chosen = searchEngineMove(engine, root, game.record);
  if (movePiece(chosen.move) == 0) {
    game.useBook = false;
    chosen = searchEngineMove(engine, root, game.record);
  }
  return chosen;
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

void startEngine(Engine& engine, const EngineSetup& setup) {
  // Step 1. xboard signals the engine before each move it passes on and
  // together with "quit"; the default actions would end the engine mid-game.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);
  engine.console = {setup.input, setup.output, 0};
  engine.clock = setup.clock;
  engine.depthCap = setup.depthCap;

  // Step 2-3. Settings and the log.
  resetGameSettings(engine.game);
  resetTimeControl(engine.time);
  engine.log = {};
  if (setup.logPath && !openLog(engine.log, setup.logPath))
    std::fprintf(stderr, "kaisla: cannot create %s, playing without a log\n", setup.logPath);
  logWrite(engine.log, "Auki on!\n");

  // Step 4-8. Tables, the random seed, the search state and the game.
  buildTables();
  engine.book = {nullptr, 1, false, false};
  seedBookRandom(engine.book, setup.seedFromTime ? static_cast<unsigned>(std::time(nullptr)) : setup.bookSeed);
  resetSearchState(engine.search);
  engine.search.counters.log = &engine.log;
  engine.search.report = {&engine, reportIteration, reportDeepQuiescence, nullptr};
  newGame(engine.game, engine.search);

  // Step 9. The book.
  if (engine.game.useBook && !(setup.bookPath && openBook(engine.book, setup.bookPath)))
    engine.game.bookAvailable = engine.game.useBook = false;
}

void stopEngine(Engine& engine) {
  closeBook(engine.book);
  closeLog(engine.log);
  std::fflush(engine.console.output);
}

namespace {

// A later protocol from here on, its lines read while the engine thinks.
int runLaterProtocol(Engine& engine, const EngineSetup& setup, Interpreted protocol) {
  // The later protocols tell the GUI not to signal the engine; a GUI that
  // ends it with SIGTERM (or a person with Ctrl-C) ends it.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  LineSource source;
  if (setup.lines) {
    source = *setup.lines;
  } else {
    startReader(engine.reader, engine.console.input);
    source = readerSource(engine.reader);
  }
  const int status = protocol == Interpreted::ProtocolTwo ? runXboard(engine, source) : runUci(engine, source);
  if (!setup.lines) stopReader(engine.reader);
  return status;
}

}  // namespace

int runEngine(Engine& engine, const EngineSetup& setup) {
  startEngine(engine, setup);

  // The game loop. After "quit" the end test and the time step still run once.
  int status = 0;
  for (;;) {
    const Interpreted interpreted = interpretCommands(engine);
    if (interpreted == Interpreted::ProtocolTwo || interpreted == Interpreted::Uci) {
      status = runLaterProtocol(engine, setup, interpreted);
      break;
    }
    checkGameEnd(engine);
    computeMoveBudget(engine.time, engine.clock, engine.log);
    if (interpreted == Interpreted::Quit) break;
    if (engine.game.engineActive) playEngineMove(engine);
    flushLog(engine.log);
  }

  stopEngine(engine);
  return status;
}

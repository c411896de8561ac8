#include "protocol/gameloop.h"

#include <csignal>
#include <string>

#include "board/makemove.h"
#include "engine/files.h"
#include "notation/audit.h"
#include "notation/display.h"
#include "notation/movetext.h"
#include "protocol/uci.h"
#include "protocol/xboard1.h"
#include "protocol/xboard2.h"
#include "rules/gameend.h"

namespace {

// The engine's move in protocol 1: choose, make, record, announce.
void playEngineMove(Engine& engine) {
  Game& game = engine.game;
  Position& pos = game.position;

  // Step 1. The move. The search finds none only when the side to move could
  // take the enemy king (after an illegal move, or in such a set-up; mate and
  // stalemate have switched the engine off already): it then plays nothing
  // and waits in force mode.
  SearchLimits& limits = engine.search.limits;
  limits.clock = engine.clock;
  limits.turnStart = engine.time.turnStart;
  limits.centisecondsPerMove = engine.time.centisecondsPerMove;
  if (engine.style == SearchStyle::Strong) setStrongTimeLimits(engine.time, limits);
  const MoveEntry chosen = chooseEngineMove(engine);
  if (chosen.move == NoMove) {
    game.engineActive = false;
    logWrite(engine.log, "No legal move to play.\n");
    return;
  }

  // Step 2. Make it and keep the records; audit the position it gives.
  makeMove(pos, chosen.move, engine.search.counters);
  engine.search.counters.ply = 0;  // the game position is the root of the next search
  game.firstMoveRejected = false;
  recordPly(game.record, pos);
  auditPosition(engine.log, pos);
  afterEngineMove(engine);

  // Step 3. Announce and log it.
  char text[MoveTextSize];
  moveToText(text, chosen);
  printOut(engine.console, "move %s\n", text);
  logPrintf(engine.log, "%s\n", text);
  recordMoveText(game, text);
  logPosition(engine.log, pos);

  // Step 4. The clock count, a mate or draw made by this move, the node count.
  advanceTimeControl(engine.time);
  checkGameEnd(engine);
  engine.search.counters.node = 0;
}

// A later protocol from here on, its lines read while the engine thinks.
// `features`: protocol 2's features go out at once (the GUI has sent
// "protover"), else when the GUI asks.
int runLaterProtocol(Engine& engine, const EngineSetup& setup, LineSource* laterLines, Interpreted protocol,
                     bool features) {
  // The later protocols tell the GUI not to signal the engine; a GUI that
  // ends it with SIGTERM (or a person with Ctrl-C) ends it.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  // Where people play: the strongest play, unless a switch chose the style,
  // and the installed book when the folder the GUI chose has none.
  if (!setup.styleChosen) setSearchStyle(engine, SearchStyle::Strong);
  if (setup.bookFallback && !engine.game.bookAvailable) {
    const std::string installed = installedBookPath();
    engine.game.bookAvailable = !installed.empty() && openBook(engine.book, installed.c_str());
    // A game not yet begun opens from it as after "new": GNOME Chess never
    // sends "new", and xboard's first game may begin without it.
    Position start;
    setStartPosition(start);
    if (engine.game.bookAvailable && engine.game.record.gamePly == 0 && samePosition(engine.game.position, start))
      engine.game.useBook = true;
  }
  placeLog(engine, true);
  InputReader reader;
  LineSource source;
  if (laterLines) {
    source = *laterLines;
  } else {
    startReader(reader, engine.console.input);
    source = readerSource(reader);
  }
  const int status =
      protocol == Interpreted::ProtocolTwo ? runXboard(engine, source, features) : runUci(engine, source);
  if (!laterLines) stopReader(reader);
  return status;
}

}  // namespace

int runEngine(Engine& engine, const EngineSetup& setup, LineSource* laterLines) {
  startEngine(engine, setup);
  reportInProtocolOne(engine);
  if (setup.speakXboard) {
    const int status = runLaterProtocol(engine, setup, laterLines, Interpreted::ProtocolTwo, false);
    stopEngine(engine);
    return status;
  }

  // The game loop. After "quit" the end test and the time step still run once.
  int status = 0;
  for (;;) {
    const Interpreted interpreted = interpretCommands(engine);
    if (interpreted == Interpreted::ProtocolTwo || interpreted == Interpreted::Uci) {
      status = runLaterProtocol(engine, setup, laterLines, interpreted, true);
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

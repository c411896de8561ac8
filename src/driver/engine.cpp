#include "driver/engine.h"

#include <csignal>
#include <cstdio>
#include <ctime>

#include "board/gameend.h"
#include "board/makemove.h"
#include "board/tables.h"
#include "driver/audit.h"
#include "driver/book.h"
#include "driver/console.h"
#include "driver/display.h"
#include "driver/game.h"
#include "driver/interpreter.h"
#include "driver/log.h"
#include "driver/notation.h"
#include "driver/timecontrol.h"
#include "search/ordering.h"
#include "search/root.h"
#include "search/state.h"

namespace {

// The engine's move: the book's while it has one, otherwise the search's.
// The book answers with a legal generated move or with the empty move, which
// leaves the turn to the search. BlankEntry when even the search finds nothing.
MoveEntry chooseEngineMove(Position& pos) {
  MoveEntry chosen = BlankEntry;
  bool fromBook = false;
  if (useBook) {
    const MoveEntry reply = bookMove(pos);
    fromBook = useBook && (moveFrom(reply.move) != 0 || moveTo(reply.move) != 0);
    if (fromBook) chosen = reply;
  }
  if (!fromBook) chosen = searchRoot(pos);
  if (movePiece(chosen.move) == 0) {
    useBook = false;
    chosen = searchRoot(pos);
  }
  return chosen;
}

// Steps 6 to 17 of a pass of the game loop: choose, make, record, announce.
void playEngineMove(Position& pos) {
  // Step 6. The move. The search finds none only when the side to move could
  // take the enemy king (after an illegal move, or in such a set-up; mate and
  // stalemate have switched the engine off already): it then plays nothing
  // and waits in force mode.
  const MoveEntry chosen = chooseEngineMove(pos);
  if (movePiece(chosen.move) == 0) {
    engineActive = false;
    logWrite("No legal move to play.\n");
    return;
  }

  // Step 7-11. Make it and keep the records; audit the position it gives.
  makeMove(pos, chosen.move);
  ply = 0;  // the game position is the root of the next search
  firstMoveRejected = false;
  recordPly(pos);
  auditPosition(pos);
  ageHistory();

  // Step 12-14. Announce and log it.
  char text[MoveTextSize];
  moveToText(text, chosen);
  printOut("move %s\n", text);
  logPrintf("%s\n", text);
  recordMoveText(text);
  logPosition(pos);

  // Step 15-17. The clock count, a mate or draw made by this move, the node count.
  advanceTimeControl();
  checkGameEnd(pos);
  node = 0;
}

}  // namespace

int runEngine() {
  // Step 1. Every line reaches the opponent at once. Done once per process:
  // the buffering of a stream may only be set before its first use.
  static bool unbuffered = false;
  if (!unbuffered) {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    unbuffered = true;
  }
  // xboard signals the engine before each move it passes on and together with
  // "quit"; the default actions would end the engine mid-game.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGTERM, SIG_IGN);

  // Step 2-3. Settings and the log.
  resetGameSettings();
  resetTimeControl();
  if (!openLog("logfile.txt")) std::fputs("kaisla: cannot create logfile.txt, playing without a log\n", stderr);
  logWrite("Auki on!\n");

  // Step 4-8. Tables, the random seed, the search state and the game.
  buildTables();
  seedBookRandom(static_cast<unsigned>(std::time(nullptr)));
  ply = 0;
  node = 0;
  nodeCountdown = ClockInterval;
  stopSearch = 0;
  kingCaptureFound = 0;
  pvTable[0][0] = BlankEntry;
  Position game;
  newGame(game);
  threePliesBack = game;
  gamePly = 0;

  // Step 9. The book.
  if (useBook && !openBook("book.txt")) bookAvailable = useBook = false;

  // The game loop. After "quit" the end test and the time step still run once.
  for (;;) {
    const int quit = interpretCommands(game);
    checkGameEnd(game);
    computeMoveBudget();
    if (quit) break;
    if (engineActive) playEngineMove(game);
  }

  closeBook();
  closeLog();
  std::fflush(outputStream);
  return 0;
}

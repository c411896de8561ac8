#include "driver/interpreter.h"

#include <cstring>

#include "board/makemove.h"
#include "driver/console.h"
#include "driver/display.h"
#include "driver/game.h"
#include "driver/log.h"
#include "driver/notation.h"
#include "driver/setup.h"
#include "driver/timecontrol.h"
#include "eval/evaluate.h"
#include "movegen/generate.h"
#include "search/state.h"

namespace {

bool isLine(const char* line, const char* command) { return std::strcmp(line, command) == 0; }

template <std::size_t N>
bool hasPrefix(const char* line, const char (&prefix)[N]) {
  return std::strncmp(line, prefix, N - 1) == 0;
}

// "white", "black" and "go" are held back while a rejected move text opened the game.
bool sideCommandsAllowed() { return !firstMoveRejected || gamePly >= 2; }

}  // namespace

void startNewGame(Position& pos) {
  pvTable[0][0] = BlankEntry;
  newGame(pos);
  threePliesBack = pos;
  gamePly = 0;
  pos.sideToMove = White;
  useBook = bookAvailable;
  movesPlayed[0] = '\0';
  engineActive = true;
}

void answerDrawOffer(const Position& pos) {
  if (gamePly <= 20) return;
  // The same threshold for both sides: the score is from the view of the side
  // that was to move in the last search.
  const int score = entryScore(pvTable[0][0]);
  if ((pos.sideToMove == White && score > 200) || (pos.sideToMove != White && score < 200)) {
    printOut("offer draw\n");
    engineActive = false;
  }
}

bool playOpponentMove(Position& pos, const char* line) {
  firstMoveRejected = false;
  const MoveEntry parsed = completeMove(pos, textToMove(line));

  MoveList list;
  const MoveEntry* end = list;
  if (pos.sideToMove == White)
    end = generateWhiteMoves(pos, list);
  else if (pos.sideToMove == Black)
    end = generateBlackMoves(pos, list);

  for (const MoveEntry* e = list; e < end; ++e) {
    char text[MoveTextSize];
    moveToText(text, *e);
    logPrintf("%s ", text);
    if (!sameMove(e->move, parsed.move)) continue;
    // The generated entry is played, so its own promotion and castling marks apply.
    makeMove(pos, e->move);
    ply = 0;  // the game position is the root of the next search
    recordMoveText(text);
    recordPly(pos);
    logPosition(pos);
    return true;
  }

  printOut("Illegal move: %s\nSTM=%d\n", line, pos.sideToMove);
  logPrintf("Illegal move: %s\nSTM=%d, current ply=%d\n", line, pos.sideToMove, gamePly);
  if (gamePly == 0) firstMoveRejected = true;
  return false;
}

int interpretCommands(Position& pos) {
  char line[LineBufferSize];
  // The end of input counts as "quit"; nothing is logged for the missing line.
  while (readLine(line)) {
    logWrite(line);
    if (isLine(line, "quit\n")) {
      return 1;
    } else if (isLine(line, "new\n")) {
      startNewGame(pos);
    } else if (isLine(line, "random\n")) {
    } else if (isLine(line, "white\n")) {
      if (sideCommandsAllowed()) pos.sideToMove = White;
    } else if (isLine(line, "black\n")) {
      if (sideCommandsAllowed()) pos.sideToMove = Black;
    } else if (isLine(line, "display\n")) {
      showBoard(pos);
    } else if (isLine(line, "evaluate\n")) {
      printOut("Aseman arvo: %d\n\n", evaluate(pos));
    } else if (isLine(line, "xboard\n") || isLine(line, "post\n") || isLine(line, "nopost\n")) {
    } else if (isLine(line, "go\n")) {
      engineActive = true;
      if (sideCommandsAllowed()) return 0;
    } else if (isLine(line, "force\n")) {
      engineActive = false;
    } else if (isLine(line, "hard\n") || isLine(line, "easy\n") || isLine(line, "computer\n")) {
    } else if (hasPrefix(line, "level")) {
      parseLevel(line);
    } else if (isLine(line, "draw\n")) {
      answerDrawOffer(pos);
    } else if (hasPrefix(line, "time")) {
      parseTime(line);
    } else if (hasPrefix(line, "otim") || hasPrefix(line, "resul")) {
    } else if (hasPrefix(line, "mtt")) {
      parseMovesToTimecheck(line);
    } else if (isLine(line, "edit\n")) {
      if (!editPosition(pos)) return 1;
      useBook = false;  // the book is keyed by moves from the start position
    } else if (std::strlen(line) == BoardStringLength) {
      setupFromBoardString(pos, line);
      showBoard(pos);
      useBook = false;
    } else if (playOpponentMove(pos, line) && engineActive) {
      return 0;
    }
  }
  return 1;
}

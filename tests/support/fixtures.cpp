#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "driver/game.h"
#include "driver/notation.h"
#include "driver/timecontrol.h"
#include "fen.h"
#include "search/ordering.h"
#include "search/state.h"

Position positionFromFen(const std::string& fen) {
  Position pos;
  std::string error;
  if (!parseFen(fen, pos, error)) {
    ADD_FAILURE() << "bad FEN " << fen << ": " << error;
    newGame(pos);
  }
  return pos;
}

std::string moveText(Move move) {
  char text[MoveTextSize];
  moveToText(text, MoveEntry{move, 0});
  return text;
}

std::vector<std::string> moveTexts(const MoveEntry* first, const MoveEntry* end) {
  std::vector<std::string> texts;
  for (const MoveEntry* e = first; e < end; ++e) texts.push_back(moveText(e->move));
  return texts;
}

void resetEngineState() {
  Position pos;
  newGame(pos);
  threePliesBack = pos;
  gamePly = 0;
  movesPlayed[0] = '\0';
  engineActive = bookAvailable = useBook = true;
  firstMoveRejected = false;
  resetTimeControl();
  ply = 0;
  node = 0;
  nodeCountdown = ClockInterval;
  stopSearch = 0;
  pvTable[0][0] = BlankEntry;
  kingCaptureFound = 0;
}

/*
 * Holds the settings and records of the game as shared globals. A played move is recorded twice,
 * its position by recordPly and its text by recordMoveText; a reset empties the text and the ply
 * count but leaves the stored positions alone.
 */
#include "driver/game.h"

#include <cstring>

bool engineActive = true;
bool bookAvailable = true;
bool useBook = true;
bool firstMoveRejected = false;
int gamePly = 0;

Position GameHistory[HistorySize];
Position threePliesBack;
char movesPlayed[MovesPlayedSize];

void resetGameSettings() {
  engineActive = bookAvailable = useBook = true;
  firstMoveRejected = false;
  gamePly = 0;
  movesPlayed[0] = '\0';
}

void recordPly(const Position& pos) {
  ++gamePly;
  GameHistory[gamePly % HistorySize] = pos;
  // Ply 3 reads entry 0, so the start position must already be there.
  if (gamePly > 2) threePliesBack = GameHistory[(gamePly - 3) % HistorySize];
}

bool appendMovePlayed(const char* text) {
  const std::size_t used = std::strlen(movesPlayed);
  // With "e2e4" stored, "e7e5" needs 5 characters, and the test below adds one for the zero.
  const std::size_t needed = (used ? 1 : 0) + std::strlen(text);
  if (used + needed + 1 > sizeof movesPlayed) return false;
  if (used) movesPlayed[used] = ' ';
  std::strcpy(movesPlayed + used + (used ? 1 : 0), text);
  return true;
}

void recordMoveText(const char* text) {
  if (!appendMovePlayed(text)) useBook = false;
}

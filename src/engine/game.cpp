/*
 * Resets the game's state and keeps the text of its moves, which grows in a fixed buffer until a
 * move no longer fits.
 */
#include "engine/game.h"

#include <cstring>

void resetGameSettings(Game& game) {
  game.engineActive = true;
  game.bookAvailable = true;
  game.useBook = true;
  game.firstMoveRejected = false;
}

void newGame(Game& game) {
  setStartPosition(game.position);
  resetGameRecord(game.record, game.position);
  game.movesPlayed[0] = '\0';
  game.useBook = game.bookAvailable;
  game.engineActive = true;
  game.firstMoveRejected = false;
}

bool appendMovePlayed(Game& game, const char* text) {
  char* const movesPlayed = game.movesPlayed;
  const std::size_t used = std::strlen(movesPlayed);
  const std::size_t needed = (used ? 1 : 0) + std::strlen(text);
  // The last 1 is the terminating zero: "e7e5" after "e2e4" needs 4 + 5 + 1 = 10 characters.
  if (used + needed + 1 > sizeof game.movesPlayed) return false;
  if (used) movesPlayed[used] = ' ';
  std::strcpy(movesPlayed + used + (used ? 1 : 0), text);
  return true;
}

void recordMoveText(Game& game, const char* text) {
  if (!appendMovePlayed(game, text)) game.useBook = false;
}

#pragma once
// The game the engine plays: the position, the records the game loop keeps,
// and the game's settings.

#include "board/position.h"
#include "rules/gamerecord.h"

constexpr int MovesPlayedSize = 1400;  // characters, terminating zero included

struct Game {
  Position position;
  GameRecord record;                  // positions, threePliesBack, gamePly
  char movesPlayed[MovesPlayedSize];  // "e2e4 e7e5 ...", the book's key
  bool engineActive;                  // answer moves and "go" by playing; off in force mode
  bool bookAvailable;                 // the book file could be opened
  bool useBook;                       // consult the book for the next engine move
  bool firstMoveRejected;             // a move text was rejected before the first ply
};

// Start values of the settings, as at start-up: engine on, book available and in use.
void resetGameSettings(Game& game);

// A new game, at start-up and on "new": the start position, empty records,
// the book as available, the engine on. The clock settings are kept.
void newGame(Game& game);

// Appends a move text to movesPlayed with its separating blank; false (and
// nothing appended) when it does not fit.
bool appendMovePlayed(Game& game, const char* text);

// A move of either side into movesPlayed. Once the text is full the book can
// no longer be keyed by the game, so it is switched off instead.
void recordMoveText(Game& game, const char* text);

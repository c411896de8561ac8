#pragma once
// Engine settings and the game records the game loop keeps.

#include "board/position.h"

// Settings
extern bool engineActive;       // answer moves and "go" by playing; off in force mode
extern bool bookAvailable;      // book.txt could be opened
extern bool useBook;            // consult the book for the next engine move
extern bool firstMoveRejected;  // a move text was rejected before the first ply
extern int gamePly;             // plies played since start-up or "new"

// Records
constexpr int HistorySize = 100;
constexpr int MovesPlayedSize = 1400;  // characters, terminating zero included

extern Position GameHistory[HistorySize];  // position after ply p at entry p % 100
extern Position threePliesBack;            // the game position three plies ago
extern char movesPlayed[MovesPlayedSize];  // "e2e4 e7e5 ...", the book's key

// Start values of the settings; the records empty (newGame fills GameHistory).
void resetGameSettings();

// After a ply: gamePly += 1, the position into GameHistory, threePliesBack.
void recordPly(const Position& pos);

// Appends a move text to movesPlayed with its separating blank; false (and
// nothing appended) when it does not fit.
bool appendMovePlayed(const char* text);

// A move of either side into movesPlayed. Once the text is full the book can
// no longer be keyed by the game, so it is switched off instead.
void recordMoveText(const char* text);

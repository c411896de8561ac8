#pragma once
// The game's record of positions, which the repetition tests read.

#include "board/position.h"

constexpr int HistorySize = 100;

struct GameRecord {
  Position GameHistory[HistorySize];  // position after ply p at entry p % HistorySize
  Position threePliesBack;            // the game position three plies ago
  int gamePly;                        // plies played since the game began
};

// A game beginning at `start`: every entry and threePliesBack hold it, no ply played.
void resetGameRecord(GameRecord& record, const Position& start);

// After a ply: gamePly + 1, the position into GameHistory, threePliesBack.
void recordPly(GameRecord& record, const Position& pos);

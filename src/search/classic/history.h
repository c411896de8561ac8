#pragma once
// The history and killer tables of move ordering: history counters per colour
// live for a whole game, two killers per ply for one search. Two moves match
// when their from and to squares agree.

#include "board/move.h"
#include "board/position.h"
#include "search/state.h"

constexpr int HistoryAgeLimit = 20000;  // a colour's table is quartered above this

struct HistoryTables {
  int historyWhite[64 * 64];  // [from * 64 + to]: depth-squared cut-off counts
  int historyBlack[64 * 64];
  int historyMaxWhite;  // largest counter since the last aging
  int historyMaxBlack;
  MoveEntry killerPrimary[MaxPly];  // newest quiet cut-off move of each ply
  MoveEntry killerSecondary[MaxPly];
};

// A beta cut-off by `e` at a node `ply` plies from the root with `depth` left
// (position as before the move): a quiet move gains depth squared in its
// colour's table and becomes the ply's first killer.
void recordCutoff(HistoryTables& tables, const Position& pos, const MoveEntry& e, int ply, int depth);

void ageHistory(HistoryTables& tables);    // after every engine move
void clearHistory(HistoryTables& tables);  // new game

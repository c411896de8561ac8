#pragma once
// Move ordering: capture scores, history counters per colour, two killers per
// ply, and the principal-variation hint pvTable[0][ply]. Two moves match when
// their from and to squares agree.

#include "board/position.h"
#include "movegen/move.h"
#include "search/state.h"

extern int historyWhite[64 * 64];  // [from * 64 + to]: depth-squared cut-off counts
extern int historyBlack[64 * 64];
extern int historyMaxWhite;  // largest counter since the last aging
extern int historyMaxBlack;
extern MoveEntry killerPrimary[MaxPly];  // newest quiet cut-off move of each ply
extern MoveEntry killerSecondary[MaxPly];

constexpr int HistoryAgeLimit = 20000;  // a colour's table is quartered above this
constexpr int QuietBase = 28000;        // quiet moves score history - QuietBase
constexpr int KillerBonus = 1000;
constexpr int PvMoveScore = 10000;       // in full lists: ahead of every capture
constexpr int PvCaptureScore = 20000;    // in capture lists

// Value of the captured piece less a tenth of the mover's when the target is
// defended; 0 for a non-capture.
int captureScore(const Position& pos, Move move);

// Score and sort the inclusive segment [first, last], best first.
void orderMoves(const Position& pos, MoveEntry* first, MoveEntry* last);     // selection sort, not stable

// orderMoves in two halves, so a search can sort lazily: the scores, then one
// selection step at a time just before each move is tried. A node that cuts
// off early never pays for sorting the rest, and the moves it tries come in
// exactly the order of the full sort.
void scoreMoves(const Position& pos, MoveEntry* first, MoveEntry* last);
inline void selectBest(MoveEntry* at, MoveEntry* last) {
  MoveEntry* best = at;
  for (MoveEntry* j = at + 1; j <= last; ++j)
    if (entryScore(*j) > entryScore(*best)) best = j;  // the earliest of equals stays
  if (best != at) {
    const MoveEntry swapped = *best;
    *best = *at;
    *at = swapped;
  }
}
void orderCaptures(const Position& pos, MoveEntry* first, MoveEntry* last);  // insertion sort, stable

// A beta cut-off by `e` at a node with `depth` left (position as before the move).
void recordCutoff(const Position& pos, const MoveEntry& e, int depth);

void ageHistory();    // after every engine move
void clearHistory();  // new game

#pragma once
// Move ordering of the classic search: capture scores, the history counters
// and killers of search/classic/history.h, and the principal-variation hint
// pvTable[0][ply]. Two moves match when their from and to squares agree.

#include "board/move.h"
#include "board/position.h"
#include "search/classic/classic.h"

constexpr int QuietBase = 28000;  // quiet moves score history - QuietBase
constexpr int KillerBonus = 1000;
constexpr int PvMoveScore = 10000;     // in full lists: ahead of every capture
constexpr int PvCaptureScore = 20000;  // in capture lists

// Value of the captured piece less a tenth of the mover's when the target is
// defended; 0 for a non-capture.
int captureScore(const Position& pos, Move move);

// Score and sort the inclusive segment [first, last] of the list of the node
// at `ply`, best first; selection sort, not stable.
void orderMoves(const ClassicSearch& c, int ply, const Position& pos, MoveEntry* first, MoveEntry* last);

// orderMoves in two halves, so a search can sort lazily: the scores, then one
// selection step at a time just before each move is tried. A node that cuts
// off early never pays for sorting the rest, and the moves it tries come in
// exactly the order of the full sort.
void scoreMoves(const ClassicSearch& c, int ply, const Position& pos, MoveEntry* first, MoveEntry* last);
inline void selectBest(MoveEntry* at, MoveEntry* last) {
  // The score word with the sign bit of its 20-bit score flipped orders as
  // the score does (its other bits stay 0), so the scan compares words: the
  // highest first, in a loop without branches the compiler can widen, then
  // the earliest entry that holds it.
  auto key = [](const MoveEntry& e) { return e.scoreWord ^ 0x80000u; };
  std::uint32_t bestKey = 0;
  for (const MoveEntry* j = at; j <= last; ++j) bestKey = key(*j) > bestKey ? key(*j) : bestKey;
  MoveEntry* best = at;
  while (key(*best) != bestKey) ++best;
  if (best != at) {
    const MoveEntry swapped = *best;
    *best = *at;
    *at = swapped;
  }
}

// Captures by score, the principal-variation hint first; insertion sort, stable.
void orderCaptures(const ClassicSearch& c, int ply, const Position& pos, MoveEntry* first, MoveEntry* last);

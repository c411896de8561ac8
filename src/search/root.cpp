#include "search/root.h"

#include <cstdio>
#include <utility>

#include "board/attacks.h"
#include "board/gameend.h"
#include "board/makemove.h"
#include "driver/console.h"
#include "driver/game.h"
#include "driver/log.h"
#include "driver/notation.h"
#include "movegen/generate.h"
#include "search/alphabeta.h"
#include "search/state.h"

int maxSearchDepth = MaxDepth;

namespace {

// "depth value 0 nodes pv... " with every field followed by a blank, on
// standard output and in the log.
void printThinkingLine(int depth, int value) {
  char line[64 + PvColumns * MoveTextSize];
  int length = std::snprintf(line, sizeof line, "%d %d %d %d ", depth, value, 0, node);
  for (int j = 0; j < pvLength[0] && j < PvColumns; ++j) {
    moveToText(line + length, pvTable[0][j]);
    length += MoveTextSize - 1;
    line[length++] = ' ';
  }
  line[length++] = '\n';
  line[length] = '\0';
  printOut("%s", line);
  logWrite(line);
}

}  // namespace

int searchRootMoves(Position& pos, int depth, MoveEntry* first, MoveEntry* last) {
  // Step 1. Entry.
  const Position saved = pos;
  ply = 0;
  int best = -ScoreBound, lastBest = -ScoreBound, bound = ScoreBound;

  // Step 2. Every root move in list order; the best is swapped to the front.
  for (MoveEntry* e = first; e <= last; ++e) {
    makeMove(pos, e->move);
    if ((e->move & DrawMark) || samePosition(pos, threePliesBack) || isRepetition(pos) == Repetition) {
      // A move that repeats a position is worth 0, in this and every later iteration.
      pos = saved;
      --ply;
      e->move |= DrawMark;
      if (best < 0) best = 0;
    } else {
      int value = -alphaBeta(pos, depth - 1, -bound, -best);
      if (value > best && e != first && e != last && !stopSearch)
        best = -alphaBeta(pos, depth - 1, -ScoreBound, -value);
      pos = saved;
      --ply;
      if (value > best) best = value;
    }
    setScore(*e, best);
    if (best > lastBest) {
      if (e != first) std::swap(*e, *first);
      pvTable[0][0] = *first;
      for (int j = 1; j < pvLength[1] && j < PvColumns; ++j) pvTable[0][j] = pvTable[1][j];
      pvLength[0] = pvLength[1];
      lastBest = best;
    }
    bound = best + 1;
  }
  return best;
}

MoveEntry searchRoot(Position& pos) {
  // Step 1. Entry; the game's own moves have raised ply too.
  const Position saved = pos;
  stopSearch = 0;
  nodeCountdown = ClockInterval;
  ply = 0;

  // Step 2. The root list, generated once for the whole search.
  MoveEntry* const first = plyMoveLists[0];
  MoveEntry* const end = generateMoves(pos, first);
  if (kingCaptureFound) return BlankEntry;
  MoveEntry* const last = end - 1;

  // Step 3-5. Legal moves counted from the last to the first, so the first
  // legal one ends up in pvTable[0][0]; a mate in one is played at once.
  resetSearchTables();
  int legalMoves = 0;
  for (MoveEntry* e = last; e >= first; --e) {
    makeMove(pos, e->move);
    if (!inCheck(pos, saved.sideToMove)) {
      ++legalMoves;
      pvTable[0][0] = *e;
      if (isCheckmate(pos) != GameGoesOn) {
        pos = saved;
        --ply;
        return *e;
      }
    }
    pos = saved;
    --ply;
  }

  // Step 6. No choice to make.
  if (legalMoves == 0) return BlankEntry;
  if (legalMoves == 1) return pvTable[0][0];

  // Step 7. Iterative deepening. Until an iteration completes, the fallback is
  // the first legal move.
  MoveEntry fallback = pvTable[0][0];
  int value = 0;
  for (int depth = 2; depth <= maxSearchDepth; ++depth) {
    value = searchRootMoves(pos, depth, first, last);
    if (stopSearch) value = entryScore(fallback);
    printThinkingLine(depth, value);
    if (value > MateFound) {
      setScore(*first, value);
      return *first;
    }
    if (stopSearch) return fallback;
    fallback = *first;
    setScore(fallback, value);
  }

  // Step 8. The deepest iteration completed.
  setScore(*first, value);
  return *first;
}

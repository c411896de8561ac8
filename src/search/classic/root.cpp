#include "search/classic/root.h"

#include <utility>

#include "board/attacks.h"
#include "movegen/generate.h"
#include "rules/gameend.h"
#include "rules/legality.h"
#include "search/classic/alphabeta.h"

namespace {

void reportClassicIteration(const SearchState& s, const ClassicSearch& c, int depth, int value) {
  if (!s.report.iteration) return;
  const int length = c.pvLength[0] < PvColumns ? c.pvLength[0] : PvColumns;
  Move pv[PvColumns];
  for (int j = 0; j < length; ++j) pv[j] = c.pvTable[0][j].move;
  s.report.iteration(s.report.context, {1, depth, c.selDepth, value, s.counters.node, pv, length, -1});
}

// The root list cut down to the moves the limits name, in list order, when
// one of them is legal; returns the new last entry.
MoveEntry* keepSearchedMoves(const SearchLimits& limits, const Position& pos, MoveEntry* first, MoveEntry* last) {
  bool anyLegal = false;
  for (const MoveEntry* e = first; e <= last && !anyLegal; ++e) {
    Position child;
    anyLegal = isSearchedRootMove(limits, e->move) && tryMove(pos, e->move, child);
  }
  if (!anyLegal) return last;
  MoveEntry* kept = first;
  for (const MoveEntry* e = first; e <= last; ++e)
    if (isSearchedRootMove(limits, e->move)) *kept++ = *e;
  return kept - 1;
}

}  // namespace

int searchRootMoves(SearchState& s, ClassicSearch& c, Position& pos, const GameRecord& game, int depth,
                    MoveEntry* first, MoveEntry* last) {
  // Step 1. The root is ply 0; the iteration's progress starts at its first move.
  const Position saved = pos;
  s.counters.ply = 0;
  int best = -ScoreBound, lastBest = -ScoreBound, bound = ScoreBound;
  s.progress = {depth, 0, static_cast<int>(last - first) + 1, first->move};

  // Step 2. Every root move in list order; the best is swapped to the front.
  for (MoveEntry* e = first; e <= last; ++e) {
    s.progress.moveIndex = static_cast<int>(e - first);
    s.progress.move = e->move;
    makeMove(pos, e->move, s.counters);
    if ((e->move & DrawMark) || samePosition(pos, game.threePliesBack) ||
        isRepetition(pos, game) == GameResult::Repetition) {
      // A move that repeats a position is worth 0, in this and every later iteration.
      pos = saved;
      --s.counters.ply;
      e->move |= DrawMark;
      if (best < 0) best = 0;
    } else {
      int value = -alphaBeta(s, c, pos, depth - 1, -bound, -best);
      if (value > best && e != first && e != last && !s.stopSearch)
        best = -alphaBeta(s, c, pos, depth - 1, -ScoreBound, -value);
      pos = saved;
      --s.counters.ply;
      if (value > best) best = value;
    }
    setScore(*e, best);
    if (best > lastBest) {
      if (e != first) std::swap(*e, *first);
      c.pvTable[0][0] = *first;
      for (int j = 1; j < c.pvLength[1] && j < PvColumns; ++j) c.pvTable[0][j] = c.pvTable[1][j];
      c.pvLength[0] = c.pvLength[1];
      lastBest = best;
    }
    bound = best + 1;
  }
  return best;
}

MoveEntry searchRoot(SearchState& s, ClassicSearch& c, Position& pos, const GameRecord& game) {
  // Step 1. A fresh start: the game's own moves have raised ply too.
  s.stopSearch = false;
  s.counters.nodeCountdown = ClockInterval;
  s.counters.ply = 0;

  // Step 2. The root list, generated once for the whole search: the moves
  // the front end named, if it named a legal one.
  MoveEntry* const first = c.plyMoveLists[0];
  const GeneratedMoves generated = generateMoves(pos, first);
  if (generated.kingCaptureFound) return BlankEntry;
  MoveEntry* last = generated.end - 1;
  if (s.limits.searchMoveCount > 0) last = keepSearchedMoves(s.limits, pos, first, last);

  // Step 3. Legal moves counted from the last to the first, so the first
  // legal one ends up in pvTable[0][0]; a mate in one is played at once.
  resetSearchTables(c);
  int legalMoves = 0;
  for (MoveEntry* e = last; e >= first; --e) {
    Position child;
    if (!tryMove(pos, e->move, child, s.counters)) continue;
    ++legalMoves;
    c.pvTable[0][0] = *e;
    if (isCheckmate(child, s.counters) != GameResult::GoesOn) return *e;
  }

  // Step 4. No choice to make.
  if (legalMoves == 0) return BlankEntry;
  if (legalMoves == 1) return c.pvTable[0][0];

  // Step 5. Iterative deepening from depth 2, the first iteration, which a
  // limit below it still searches. Until an iteration completes, the
  // fallback is the first legal move.
  MoveEntry fallback = c.pvTable[0][0];
  const int deepest = s.limits.maxDepth > FirstIteration ? s.limits.maxDepth : FirstIteration;
  int value = 0;
  for (int depth = FirstIteration; depth <= deepest; ++depth) {
    c.selDepth = 0;
    value = searchRootMoves(s, c, pos, game, depth, first, last);
    if (s.stopSearch) value = entryScore(fallback);
    reportClassicIteration(s, c, depth, value);
    if (value > MateFound) {
      setScore(*first, value);
      return *first;
    }
    if (s.stopSearch) return fallback;
    fallback = *first;
    setScore(fallback, value);
  }

  // Step 6. The deepest iteration completed.
  setScore(*first, value);
  return *first;
}

#include "search/classic/alphabeta.h"

#include "board/attacks.h"
#include "movegen/generate.h"
#include "search/classic/ordering.h"
#include "search/classic/quiesce.h"

int alphaBeta(SearchState& s, ClassicSearch& c, const Position& pos, int depth, int alpha, int beta) {
  // Step 1. Where the node stands, and an empty variation below it.
  const int here = s.counters.ply;
  const int illegalChild = here + 1 - ScoreBound;  // what a child returns when our move was illegal
  bool noLegalMoveSeen = true;
  int lastBest = alpha;
  c.pvLength[here] = here;

  // Step 2. The clock, and quiescence once no depth is left.
  if (s.counters.nodeCountdown <= 0) checkClock(s);
  if (s.stopSearch) return 0;
  if (depth == 0) return quiesce(s, c, pos, alpha, beta);

  // Step 3. Generate and score; the king capture means the last move was
  // illegal. The moves are sorted lazily, one selection step per move tried.
  MoveEntry* const first = c.plyMoveLists[here];
  const GeneratedMoves generated = generateMoves(pos, first);
  if (generated.kingCaptureFound) return ScoreBound - here;
  MoveEntry* const end = generated.end;
  MoveEntry* const last = end - 1;
  const bool ordered = last > first;  // a single move keeps its unscored entry
  if (ordered) scoreMoves(c, here, pos, first, last);
  Position child;  // each move is made on a fresh copy of `pos`

  // Step 4. The moves: the first with the whole window, the rest with a null
  // window first and again with the open window when they beat the best.
  int best = alpha, bound = beta;
  for (MoveEntry* e = first; e < end; ++e) {
    if (ordered && e < last) selectBest(e, last);
    child = pos;
    makeMove(child, e->move, s.counters);
    if (s.counters.nodeCountdown <= 0) checkClock(s);
    // A last ply goes straight on to quiescence, as the child itself would at depth 0.
    int value = depth == 1 ? -quiesce(s, c, child, -bound, -best) : -alphaBeta(s, c, child, depth - 1, -bound, -best);
    if (value > illegalChild) noLegalMoveSeen = false;
    if (value > best && value < beta && e != first && depth > 1 && !s.stopSearch) {
      best = -alphaBeta(s, c, child, depth - 1, -beta, -value);
      if (best > illegalChild) noLegalMoveSeen = false;
    }
    --s.counters.ply;
    if (s.stopSearch) return 0;
    if (value > best) best = value;
    if (best > lastBest) {
      if (best >= beta) {
        recordCutoff(c.history, pos, *e, here, depth);
        return best;
      }
      updatePrincipalVariation(c, here, *e);
      lastBest = best;
    }
    bound = best + 1;
  }

  // Step 5. No legal move: mate or stalemate.
  if (!noLegalMoveSeen) return best;
  return inCheck(pos, pos.sideToMove) ? here - ScoreBound : 0;
}

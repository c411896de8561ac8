#include "search/alphabeta.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "movegen/generate.h"
#include "search/ordering.h"
#include "search/quiesce.h"
#include "search/state.h"

int alphaBeta(Position& pos, int depth, int alpha, int beta) {
  // Step 1. Entry.
  const int here = ply;
  const Position saved = pos;
  const int illegalChild = here + 1 - ScoreBound;  // what a child returns when our move was illegal
  bool noLegalMoveSeen = true;
  int lastBest = alpha;
  pvLength[here] = here;

  // Step 2-3. Clock, then the leaves.
  if (nodeCountdown <= 0) checkClock();
  if (stopSearch) return 0;
  if (depth == 0) return quiesce(pos, alpha, beta);

  // Step 4-5. Generate and score; the king capture means the last move was
  // illegal. The moves are sorted lazily, one selection step per move tried.
  MoveEntry* const first = plyMoveLists[here];
  MoveEntry* const end = generateMoves(pos, first);
  if (kingCaptureFound) return ScoreBound - here;
  MoveEntry* const last = end - 1;
  const bool ordered = last > first;  // a single move keeps its unscored entry
  if (ordered) scoreMoves(pos, first, last);

  // Step 6. The moves: the first with the whole window, the rest with a null
  // window first and again with the open window when they beat the best.
  int best = alpha, bound = beta;
  for (MoveEntry* e = first; e < end; ++e) {
    if (ordered && e < last) selectBest(e, last);
    makeMove(pos, e->move);
    if (nodeCountdown <= 0) checkClock();
    int value = -alphaBeta(pos, depth - 1, -bound, -best);
    if (value > illegalChild) noLegalMoveSeen = false;
    if (value > best && value < beta && e != first && depth > 1 && !stopSearch) {
      best = -alphaBeta(pos, depth - 1, -beta, -value);
      if (best > illegalChild) noLegalMoveSeen = false;
    }
    pos = saved;
    --ply;
    if (stopSearch) return 0;
    if (value > best) best = value;
    if (best > lastBest) {
      if (best >= beta) {
        recordCutoff(pos, *e, depth);
        return best;
      }
      updatePrincipalVariation(here, *e);
      lastBest = best;
    }
    bound = best + 1;
  }

  // Step 7-8. No legal move: mate or stalemate.
  if (!noLegalMoveSeen) return best;
  return inCheck(pos, pos.sideToMove) ? here - ScoreBound : 0;
}

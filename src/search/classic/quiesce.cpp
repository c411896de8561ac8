#include "search/classic/quiesce.h"

#include "board/attacks.h"
#include "eval/classic/evaluate.h"
#include "movegen/tactical.h"
#include "rules/legality.h"
#include "search/classic/ordering.h"

namespace {

// Margin the best capture's ordering score must clear over alpha to be tried.
constexpr int CaptureMargin = 20;

// No tactical move was legal: the node is then as quiet as one without
// captures and is worth its static value if a quiet move is legal, else mate
// or stalemate. Not alpha: at a full window alpha is -ScoreBound (or was
// raised to the illegal-move value), which the parents would read as a mate.
int withoutLegalCapture(SearchState& s, ClassicSearch& c, const Position& pos, int standPat) {
  const int here = s.counters.ply;
  MoveEntry* const first = c.plyMoveLists[here];
  const MoveEntry* end = generateQuiet(pos, first);
  for (const MoveEntry* e = end; e-- > first;)  // from the last one
    if (isLegalMove(pos, e->move, s.counters)) return standPat;
  return inCheck(pos, pos.sideToMove) ? here - ScoreBound : 0;
}

}  // namespace

int quiesce(SearchState& s, ClassicSearch& c, const Position& pos, int alpha, int beta) {
  // Step 1. Where the node stands, and an empty variation below it.
  const int here = s.counters.ply;
  const int illegalChild = here + 1 - ScoreBound;  // what a child returns when our move was illegal
  bool noLegalMoveSeen = true;
  c.pvLength[here] = here;
  if (here > c.selDepth) c.selDepth = here;

  // Step 2. Clock.
  if (s.counters.nodeCountdown <= 0) checkClock(s);
  if (s.stopSearch) return 0;

  // Step 3. Stand pat.
  const int standPat = evaluate(pos, c.pawns);
  if (standPat >= beta) return standPat;

  // Step 4. A notice for unusually deep quiescence; the tables end further down.
  if (here > DeepQuiescence && s.report.deepQuiescence)
    s.report.deepQuiescence(s.report.context, pos, here, s.counters.node);
  if (here >= MaxPly - 1) return standPat;

  // Step 5. Captures and promotions; the king capture means the last move was illegal.
  MoveEntry* const first = c.plyMoveLists[here];
  const GeneratedMoves generated = generateTactical(pos, first);
  if (generated.kingCaptureFound) return ScoreBound - here;
  MoveEntry* const end = generated.end;

  // Step 6. Nothing to try, or a single capture played whatever it costs.
  if (end == first) return standPat;
  Position child = pos;  // each move is made on a fresh copy of `pos`
  if (end - first == 1) {
    makeMove(child, first->move, s.counters);
    const int value = -quiesce(s, c, child, -beta, -alpha);
    --s.counters.ply;
    if (value > illegalChild) return value;
    return withoutLegalCapture(s, c, pos, standPat);
  }

  // Step 7. Order; give up when even the best capture promises too little.
  orderCaptures(c, here, pos, first, end - 1);
  if (entryScore(*first) < alpha + CaptureMargin) return standPat;

  // Step 8. Principal-variation search over the captures.
  int best = alpha, lastBest = alpha, bound = beta;
  for (MoveEntry* e = first; e < end; ++e) {
    if (e != first) child = pos;
    makeMove(child, e->move, s.counters);
    if (s.counters.nodeCountdown <= 0) checkClock(s);
    int value = -quiesce(s, c, child, -bound, -best);
    if (value > illegalChild) noLegalMoveSeen = false;
    if (value > best && value < beta && e != first && !s.stopSearch) {
      best = -quiesce(s, c, child, -beta, -value);
      if (best > illegalChild) noLegalMoveSeen = false;
    }
    --s.counters.ply;
    if (s.stopSearch) return 0;
    if (value > best) best = value;
    if (best > lastBest) {
      if (best >= beta) return best;
      updatePrincipalVariation(c, here, *e);
      lastBest = best;
    }
    bound = best + 1;
  }

  // Step 9. A legal capture was seen, or look for any legal move at all.
  if (!noLegalMoveSeen) return best;
  return withoutLegalCapture(s, c, pos, standPat);
}

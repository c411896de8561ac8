#include "search/quiesce.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "driver/console.h"
#include "driver/display.h"
#include "eval/evaluate.h"
#include "movegen/tactical.h"
#include "search/ordering.h"
#include "search/state.h"

namespace {

// Margin the best capture's ordering score must clear over alpha to be tried.
constexpr int CaptureMargin = 20;

// No tactical move was legal: the node is then as quiet as one without
// captures and is worth its static value if a quiet move is legal, else mate
// or stalemate. Not alpha: at a full window alpha is -ScoreBound (or was
// raised to the illegal-move value), which the parents would read as a mate.
int withoutLegalCapture(Position& pos, int standPat) {
  const int here = ply;
  const Position saved = pos;
  MoveEntry* const first = plyMoveLists[here];
  const MoveEntry* end = generateQuiet(pos, first);
  for (const MoveEntry* e = end; e-- > first;) {
    makeMove(pos, e->move);
    const bool legal = !inCheck(pos, saved.sideToMove);
    pos = saved;
    --ply;
    if (legal) return standPat;
  }
  return inCheck(pos, pos.sideToMove) ? here - ScoreBound : 0;
}

}  // namespace

int quiesce(Position& pos, int alpha, int beta) {
  // Step 1. Entry.
  const int here = ply;
  const Position saved = pos;
  const int illegalChild = here + 1 - ScoreBound;  // what a child returns when our move was illegal
  bool noLegalMoveSeen = true;
  pvLength[here] = here;

  // Step 2. Clock.
  if (nodeCountdown <= 0) checkClock();
  if (stopSearch) return 0;

  // Step 3. Stand pat.
  const int standPat = evaluate(pos);
  if (standPat >= beta) return standPat;

  // Step 4. A notice for unusually deep quiescence; the tables end further down.
  if (here > DeepQuiescence) {
    showBoard(pos);
    printOut("Quie, ply=%d, node=%d\n", here, node);
  }
  if (here >= MaxPly - 1) return standPat;

  // Step 5. Captures and promotions; the king capture means the last move was illegal.
  MoveEntry* const first = plyMoveLists[here];
  MoveEntry* const end = generateTactical(pos, first);
  if (kingCaptureFound) return ScoreBound - here;

  // Step 6-7. Nothing to try, or a single capture played whatever it costs.
  if (end == first) return standPat;
  if (end - first == 1) {
    makeMove(pos, first->move);
    const int value = -quiesce(pos, -beta, -alpha);
    pos = saved;
    --ply;
    if (value > illegalChild) return value;
    return withoutLegalCapture(pos, standPat);
  }

  // Step 8. Order; give up when even the best capture promises too little.
  orderCaptures(pos, first, end - 1);
  if (entryScore(*first) < alpha + CaptureMargin) return standPat;

  // Step 9. Principal-variation search over the captures.
  int best = alpha, lastBest = alpha, bound = beta;
  for (MoveEntry* e = first; e < end; ++e) {
    makeMove(pos, e->move);
    if (nodeCountdown <= 0) checkClock();
    int value = -quiesce(pos, -bound, -best);
    if (value > illegalChild) noLegalMoveSeen = false;
    if (value > best && value < beta && e != first && !stopSearch) {
      best = -quiesce(pos, -beta, -value);
      if (best > illegalChild) noLegalMoveSeen = false;
    }
    pos = saved;
    --ply;
    if (stopSearch) return 0;
    if (value > best) best = value;
    if (best > lastBest) {
      if (best >= beta) return best;
      updatePrincipalVariation(here, *e);
      lastBest = best;
    }
    bound = best + 1;
  }

  // Step 10-11. A legal capture was seen, or look for any legal move at all.
  if (!noLegalMoveSeen) return best;
  return withoutLegalCapture(pos, standPat);
}

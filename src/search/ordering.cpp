/*
 * Scores moves and sorts lists so that the search tries the most promising first. A full list
 * ranks the pvTable[0][ply] move first, then captures, then quiet moves by history and killers. A
 * capture list uses that hint and captureScore alone. Scores are stored in the entries, where the
 * sorts read them.
 */
#include "search/ordering.h"

#include <utility>

#include "board/attacks.h"

namespace {

// Piece values by kind (code magnitude); a moving king counts 0.
constexpr int KindValue[7] = {0, 0, 900, 500, 325, 315, 100};

inline int kindOf(int code) { return code < 0 ? -code : code; }

}  // namespace

int captureScore(const Position& pos, Move move) {
  const int captured = moveCaptured(move);
  if (captured == 0) return 0;
  const int piece = movePiece(move);
  int defended = 0;
  // Tested before the move is played. A 500 mover taking a defended 325 piece scores 325 - 50 =
  // 275.
  if (kindOf(piece) != WKING && isAttacked(pos, moveTo(move), piece > 0 ? Black : White))
    defended = KindValue[kindOf(piece)];
  return KindValue[kindOf(captured)] - defended / 10;
}

void scoreMoves(const SearchState& s, const Position& pos, MoveEntry* first, MoveEntry* last) {
  const int ply = s.counters.ply;
  const int* history = pos.sideToMove == White ? s.history.historyWhite : s.history.historyBlack;
  const Move pvMove = s.pvTable[0][ply].move;
  const Move killer1 = s.history.killerPrimary[ply].move, killer2 = s.history.killerSecondary[ply].move;
  for (MoveEntry* e = first; e <= last; ++e) {
    const Move m = e->move;
    int score;
    if (moveCaptured(m) != 0) {
      score = captureScore(pos, m);
    } else {
      // The offset keeps quiet moves below captures: a counter of 20000 gives -8000, or -7000 with
      // one killer bonus.
      score = history[moveFrom(m) * 64 + moveTo(m)] - QuietBase;
      if (sameMove(m, killer1)) score += KillerBonus;
      if (sameMove(m, killer2)) score += KillerBonus;
    }
    // Comes last to override either score above.
    if (sameMove(m, pvMove)) score = PvMoveScore;
    setGeneratedScore(*e, score);
  }
}

void orderMoves(const SearchState& s, const Position& pos, MoveEntry* first, MoveEntry* last) {
  // A lone entry keeps its old score.
  if (last <= first) return;
  scoreMoves(s, pos, first, last);
  for (MoveEntry* i = first; i < last; ++i) selectBest(i, last);
}

void orderCaptures(const SearchState& s, const Position& pos, MoveEntry* first, MoveEntry* last) {
  const Move pvMove = s.pvTable[0][s.counters.ply].move;
  for (MoveEntry* e = first; e <= last; ++e) {
    const int score = sameMove(e->move, pvMove) ? PvCaptureScore : captureScore(pos, e->move);
    setGeneratedScore(*e, score);
    // Strict comparison leaves equals in list order.
    for (MoveEntry* j = e; j > first && entryScore(*j) > entryScore(*(j - 1)); --j) std::swap(*j, *(j - 1));
  }
}

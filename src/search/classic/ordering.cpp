#include "search/classic/ordering.h"

#include <array>
#include <utility>

#include "board/attacks.h"
#include "board/material.h"

namespace {

// The material values (KindValue, a moving king counting 0) by the 4-bit
// piece field of a move word (a negative code n at 16 + n), with the tenth a
// defended target costs the capturer; the field values that are no piece
// hold zeros.
struct FieldValue {
  int value, tenth;
};
constexpr std::array<FieldValue, 16> buildFieldValues() {
  std::array<FieldValue, 16> t{};
  for (int kind = 1; kind <= 6; ++kind) t[kind] = t[16 - kind] = {KindValue[kind], KindValue[kind] / 10};
  return t;
}
constexpr std::array<FieldValue, 16> fieldValue = buildFieldValues();

}  // namespace

int captureScore(const Position& pos, Move move) {
  const unsigned captured = (move & CapturedMask) >> CapturedShift;
  if (captured == 0) return 0;
  // A king's tenth is 0, so whether its target is defended does not matter.
  const unsigned piece = (move & PieceMask) >> PieceShift;
  const int tenth = fieldValue[piece].tenth;
  const int defended = tenth != 0 && isAttacked(pos, moveTo(move), piece & 8 ? White : Black) ? tenth : 0;
  return fieldValue[captured].value - defended;
}

void scoreMoves(const ClassicSearch& c, int ply, const Position& pos, MoveEntry* first, MoveEntry* last) {
  const int* history = pos.sideToMove == White ? c.history.historyWhite : c.history.historyBlack;
  const Move pvMove = c.pvTable[0][ply].move;
  const Move killer1 = c.history.killerPrimary[ply].move, killer2 = c.history.killerSecondary[ply].move;
  for (MoveEntry* e = first; e <= last; ++e) {
    const Move m = e->move;
    int score;
    if (moveCaptured(m) != 0) {
      score = captureScore(pos, m);
    } else {
      score = history[moveFrom(m) * 64 + moveTo(m)] - QuietBase;
      if (sameMove(m, killer1)) score += KillerBonus;
      if (sameMove(m, killer2)) score += KillerBonus;
    }
    if (sameMove(m, pvMove)) score = PvMoveScore;
    setGeneratedScore(*e, score);
  }
}

void orderMoves(const ClassicSearch& c, int ply, const Position& pos, MoveEntry* first, MoveEntry* last) {
  if (last <= first) return;
  scoreMoves(c, ply, pos, first, last);
  for (MoveEntry* i = first; i < last; ++i) selectBest(i, last);
}

void orderCaptures(const ClassicSearch& c, int ply, const Position& pos, MoveEntry* first, MoveEntry* last) {
  const Move pvMove = c.pvTable[0][ply].move;
  for (MoveEntry* e = first; e <= last; ++e) {
    const int score = sameMove(e->move, pvMove) ? PvCaptureScore : captureScore(pos, e->move);
    setGeneratedScore(*e, score);
    for (MoveEntry* j = e; j > first && entryScore(*j) > entryScore(*(j - 1)); --j) std::swap(*j, *(j - 1));
  }
}

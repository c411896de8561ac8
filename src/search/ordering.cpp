#include "search/ordering.h"

#include <utility>

#include "board/attacks.h"

int historyWhite[64 * 64];
int historyBlack[64 * 64];
int historyMaxWhite = 0;
int historyMaxBlack = 0;
MoveEntry killerPrimary[MaxPly];
MoveEntry killerSecondary[MaxPly];

namespace {

// Piece values by kind (code magnitude); a moving king counts 0.
constexpr int KindValue[7] = {0, 0, 900, 500, 325, 315, 100};

// Counters saturate far beyond any aging limit instead of overflowing.
constexpr int HistoryCeiling = 1 << 30;

inline int kindOf(int code) { return code < 0 ? -code : code; }

}  // namespace

int captureScore(const Position& pos, Move move) {
  const int captured = moveCaptured(move);
  if (captured == 0) return 0;
  const int piece = movePiece(move);
  int defended = 0;
  if (kindOf(piece) != WKING && isAttacked(pos, moveTo(move), piece > 0 ? Black : White))
    defended = KindValue[kindOf(piece)];
  return KindValue[kindOf(captured)] - defended / 10;
}

void scoreMoves(const Position& pos, MoveEntry* first, MoveEntry* last) {
  const int* history = pos.sideToMove == White ? historyWhite : historyBlack;
  const Move pvMove = pvTable[0][ply].move;
  for (MoveEntry* e = first; e <= last; ++e) {
    const Move m = e->move;
    int score;
    if (moveCaptured(m) != 0) {
      score = captureScore(pos, m);
    } else {
      score = history[moveFrom(m) * 64 + moveTo(m)] - QuietBase;
      if (sameMove(m, killerPrimary[ply].move)) score += KillerBonus;
      if (sameMove(m, killerSecondary[ply].move)) score += KillerBonus;
    }
    if (sameMove(m, pvMove)) score = PvMoveScore;
    setScore(*e, score);
  }
}

void orderMoves(const Position& pos, MoveEntry* first, MoveEntry* last) {
  if (last <= first) return;
  scoreMoves(pos, first, last);
  for (MoveEntry* i = first; i < last; ++i) selectBest(i, last);
}

void orderCaptures(const Position& pos, MoveEntry* first, MoveEntry* last) {
  const Move pvMove = pvTable[0][ply].move;
  for (MoveEntry* e = first; e <= last; ++e) {
    const int score = sameMove(e->move, pvMove) ? PvCaptureScore : captureScore(pos, e->move);
    setScore(*e, score);
    for (MoveEntry* j = e; j > first && entryScore(*j) > entryScore(*(j - 1)); --j) std::swap(*j, *(j - 1));
  }
}

void recordCutoff(const Position& pos, const MoveEntry& e, int depth) {
  if (!isQuiet(e.move)) return;
  int& counter = (pos.sideToMove == White ? historyWhite : historyBlack)[moveFrom(e.move) * 64 + moveTo(e.move)];
  int& maximum = pos.sideToMove == White ? historyMaxWhite : historyMaxBlack;
  counter = counter > HistoryCeiling - depth * depth ? HistoryCeiling : counter + depth * depth;
  if (counter > maximum) maximum = counter;
  if (!sameMove(e.move, killerPrimary[ply].move)) {
    killerSecondary[ply] = killerPrimary[ply];
    killerPrimary[ply] = e;
  }
}

namespace {

void ageTable(int* table, int& maximum) {
  if (maximum <= HistoryAgeLimit) return;
  for (int i = 0; i < 64 * 64; ++i) table[i] /= 4;
  maximum /= 4;
}

}  // namespace

void ageHistory() {
  ageTable(historyWhite, historyMaxWhite);
  ageTable(historyBlack, historyMaxBlack);
}

void clearHistory() {
  for (int i = 0; i < 64 * 64; ++i) historyWhite[i] = historyBlack[i] = 0;
  historyMaxWhite = historyMaxBlack = 0;
}

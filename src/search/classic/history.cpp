/*
 * Turns quiet cut-off moves into ordering hints: recordCutoff raises the mover's counter and
 * shifts the ply's killers, and ageHistory scales the counters down. Each colour's maximum is kept
 * beside its table, so aging knows without a scan whether it is due.
 */
#include "search/classic/history.h"

#include <cstring>

namespace {

// Counters saturate far beyond any aging limit instead of overflowing.
constexpr int HistoryCeiling = 1 << 30;

void ageTable(int* table, int& maximum) {
  if (maximum <= HistoryAgeLimit) return;
  for (int i = 0; i < 64 * 64; ++i) table[i] /= 4;
  // Divided like the counters, it still equals the largest: 24000 becomes 6000.
  maximum /= 4;
}

}  // namespace

void recordCutoff(HistoryTables& tables, const Position& pos, const MoveEntry& e, int ply, int depth) {
  if (!isQuiet(e.move)) return;
  const bool white = pos.sideToMove == White;
  int& counter = (white ? tables.historyWhite : tables.historyBlack)[moveFrom(e.move) * 64 + moveTo(e.move)];
  int& maximum = white ? tables.historyMaxWhite : tables.historyMaxBlack;
  // The test comes before the addition, so the sum cannot overflow; depth 6 adds 36.
  counter = counter > HistoryCeiling - depth * depth ? HistoryCeiling : counter + depth * depth;
  if (counter > maximum) maximum = counter;
  // Without this test a repeated killer would fill both slots.
  if (!sameMove(e.move, tables.killerPrimary[ply].move)) {
    tables.killerSecondary[ply] = tables.killerPrimary[ply];
    tables.killerPrimary[ply] = e;
  }
}

void ageHistory(HistoryTables& tables) {
  ageTable(tables.historyWhite, tables.historyMaxWhite);
  ageTable(tables.historyBlack, tables.historyMaxBlack);
}

void clearHistory(HistoryTables& tables) {
  std::memset(tables.historyWhite, 0, sizeof tables.historyWhite);
  std::memset(tables.historyBlack, 0, sizeof tables.historyBlack);
  tables.historyMaxWhite = tables.historyMaxBlack = 0;
}

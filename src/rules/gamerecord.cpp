/*
 * Keeps a ring of past positions in which, after HistorySize plies, each new one overwrites the
 * oldest.
 */
#include "rules/gamerecord.h"

void resetGameRecord(GameRecord& record, const Position& start) {
  for (Position& entry : record.GameHistory) entry = start;
  record.threePliesBack = start;
  record.gamePly = 0;
}

void recordPly(GameRecord& record, const Position& pos) {
  ++record.gamePly;
  record.GameHistory[record.gamePly % HistorySize] = pos;
  // Until ply 3 the start position stays; ply 102 reads entry 99.
  if (record.gamePly > 2) record.threePliesBack = record.GameHistory[(record.gamePly - 3) % HistorySize];
}

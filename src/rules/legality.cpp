#include "rules/legality.h"

bool tryMove(const Position& pos, Move move, Position& child, MoveCounters& counters) {
  child = pos;
  makeMove(child, move, counters);
  --counters.ply;
  return !inCheck(child, pos.sideToMove);
}

bool isLegalMove(const Position& pos, Move move, MoveCounters& counters) {
  Position child;
  return tryMove(pos, move, child, counters);
}

bool hasLegalMove(const Position& pos, const MoveEntry* first, const MoveEntry* end, MoveCounters& counters) {
  for (const MoveEntry* e = first; e < end; ++e)
    if (isLegalMove(pos, e->move, counters)) return true;
  return false;
}

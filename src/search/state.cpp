#include "search/state.h"

#include "driver/timecontrol.h"
#include "search/ordering.h"

int ply = 0;
int node = 0;
int nodeCountdown = ClockInterval;
int stopSearch = 0;

MoveList plyMoveLists[MaxPly];
MoveEntry pvTable[MaxPly][MaxPly];
int pvLength[MaxPly];

void resetSearchTables() {
  for (int k = 0; k < PvColumns; ++k) {
    pvLength[k] = 0;
    killerPrimary[k] = BlankEntry;
    killerSecondary[k] = BlankEntry;
    for (int j = 0; j < PvColumns; ++j) pvTable[k][j] = BlankEntry;
  }
}

void checkClock() {
  const long elapsed = (clockMillis() - turnStart) * 100 / 1000;
  if (elapsed > static_cast<long>(centisecondsPerMove) - 30) stopSearch = 1;
  nodeCountdown = ClockInterval;
}

void updatePrincipalVariation(int atPly, const MoveEntry& e) {
  pvTable[atPly][atPly] = e;
  const int next = atPly + 1;
  for (int j = next; j < pvLength[next] && j < PvColumns; ++j) pvTable[atPly][j] = pvTable[next][j];
  pvLength[atPly] = pvLength[next];
}

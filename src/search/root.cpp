#include "search/root.h"

#include "search/state.h"

int maxSearchDepth = MaxDepth;

MoveEntry searchRoot(Position&) { return BlankEntry; }
int searchRootMoves(Position&, int, MoveEntry*, MoveEntry*) { return 0; }

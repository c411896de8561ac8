#include "eval/evaluate.h"

int evaluate(const Position&) { return 0; }
int heavyPieceFiles(const Position&) { return 0; }
int kingShelter(const Position&) { return 0; }
int pawnStructure(const Position&) { return 0; }

#pragma once
// Static evaluation in centipawns for the side to move: material and
// piece-square values (summed by the position), a material-ratio term,
// castling done, heavy pieces on open files, king shelter or king
// centralisation by game phase, and pawn structure.

#include "board/position.h"
#include "eval/classic/pawntable.h"

int evaluate(const Position& pos);

// The same value, the pawn terms taken from (or first put in) the table.
int evaluate(const Position& pos, PawnTable& pawns);

// The compound terms, from White's point of view.
int heavyPieceFiles(const Position& pos);
int kingShelter(const Position& pos);
int pawnStructure(const Position& pos);

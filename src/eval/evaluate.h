#pragma once
// Static evaluation in centipawns for the side to move, computed from scratch:
// material, piece-square tables, a material-ratio term, castling done, heavy
// pieces on open files, king shelter or king centralisation by game phase,
// and pawn structure.

#include "board/position.h"

int evaluate(const Position& pos);

// The compound terms, from White's point of view.
int heavyPieceFiles(const Position& pos);
int kingShelter(const Position& pos);
int pawnStructure(const Position& pos);

#pragma once
// The strong style's evaluation, in centipawns for the side to move: every
// term has a middlegame and an endgame weight, blended by the material left
// on the board (the game phase). Material and piece-square tables, mobility,
// king safety (attacks on the king's surroundings and the pawn shield),
// pawn structure (passed, doubled and isolated pawns), the bishop pair, rooks
// on open files, and a scale towards a draw when the side ahead cannot win.
// Symmetric: the same position with colours swapped scores the same for the
// other side.

#include "board/position.h"

// Game phase weights of the pieces; the phase is their sum, at most PhaseTotal.
constexpr int KnightPhase = 1, BishopPhase = 1, RookPhase = 2, QueenPhase = 4;
constexpr int PhaseTotal = 24;

int evaluateTapered(const Position& pos);

#pragma once
// The classic evaluation's own square tables, in centipawns, all indexed by
// square (a1 = 0): constant data, filled at compile time from the diagrams
// in tables.cpp. The material values and piece-square tables, whose sums
// the position keeps, are in board/material.h.

#include <array>
#include <cstdint>

#include "board/material.h"
#include "board/position.h"

// Sums of a square table over one rank: [rank index][the rank's byte of a
// set]. Black's pawns on rank index r read row 7 - r.
using RankSums = std::array<std::array<std::int16_t, 256>, 8>;
extern const RankSums passedRankBonus;  // PassedPawnBonus

// Seen from White: a White pawn on sq reads [sq], a Black pawn [sq ^ 56].
extern const std::array<std::int8_t, 64> PassedPawnBonus;

// One table for both kings: the edge and the corners are bad in the endgame.
extern const std::array<std::int8_t, 64> KingEndgameTable;

// The eight squares of each square's file.
extern const std::array<Bitboard, 64> fileMask;

#pragma once
// The square tables of the evaluation, in centipawns, all indexed by square
// (a1 = 0). They are constant data, filled at compile time from the diagrams
// in psqt.cpp.

#include <array>
#include <cstdint>

#include "board/position.h"

// Material; the king counts nothing.
constexpr int PawnValue = 100, KnightValue = 315, BishopValue = 325, RookValue = 500, QueenValue = 900;

// [piece code + 6][square]. A Black piece's entry is good for Black: White's
// table flipped top to bottom, except a knight on h6 (-6) and a king on c8 (1).
// The empty-square row is all zeros, and so is the entry past the last
// square, where the bit scan of an empty set points (std::countr_zero gives 64).
constexpr int PastLastSquare = 64;
extern const std::array<std::array<std::int8_t, PastLastSquare + 1>, 13> pieceSquareTable;

// A square table as bit planes: entry + offset is the sum of 1 << b over the
// planes b that hold the square, so the table summed over a set is
// sum over b of (popCount(set & plane[b]) << b), less offset * popCount(set).
// Used for the pawns, the densest sets.
struct BitPlanes {
  int offset;
  Bitboard plane[4];
};
extern const BitPlanes whitePawnPlanes;
extern const BitPlanes blackPawnPlanes;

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

#pragma once
// Static exchange evaluation: what a capture wins or loses in material when
// both sides go on capturing on its target square, least valuable piece
// first, each free to stop when going on would lose. Pins and checks are not
// looked at.

#include "board/move.h"
#include "board/position.h"

// Exchange values by piece kind (the magnitude of a piece code); a king is
// worth more than everything else together, so it captures only last.
constexpr int SeeValue[7] = {0, 20000, 900, 500, 330, 320, 100};

// Every piece of either colour attacking `square` through the occupancy `occupied`.
Bitboard attackersTo(const Position& pos, int square, Bitboard occupied);

// Whether the side to move comes out of `move` and the exchange after it
// with at least `threshold` centipawns (a quiet move: less what it loses
// when the piece is taken on its new square).
bool exchangeAtLeast(const Position& pos, Move move, int threshold);

#pragma once
// The position validator. A position is sound when its two descriptions agree
// and it could stand in a game: the colour sets are the unions of the piece
// sets, every square's code matches the bitboards holding it, each side has
// at most one king and its king-square field names it, no pawn stands on the
// first or last rank, every castling right has its rook on the corner and the
// side's king (if it has one) at home (in Chess960: its rook on its square,
// on the king's first rank, on the right's side of the king), an en-passant square lies behind a
// pawn that can just have stepped over it, and the material and square sums
// are those of the pieces.
//
// Every move the generators produce keeps a sound position sound. Set-ups
// may be unsound on purpose (two kings, a pawn on the last rank), and the
// moves made from those are not checked.

#include "board/move.h"
#include "board/position.h"

// Debug builds (KAISLA_ASSERT) check every move made from a sound position.
#ifdef KAISLA_ASSERT
constexpr bool CheckEveryMove = true;
#else
constexpr bool CheckEveryMove = false;
#endif

// Null when sound, otherwise what is wrong.
const char* positionFault(const Position& pos);
inline bool isSoundPosition(const Position& pos) { return positionFault(pos) == nullptr; }

// Prints the fault, the move and the position on standard error and aborts.
[[noreturn]] void failMoveCheck(const Position& before, Move move, const char* fault);

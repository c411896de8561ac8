#pragma once
// Positions in Forsyth-Edwards Notation.

#include <string>

#include "board/position.h"

// Sets `pos` from the six fields of a FEN (the two counters may be missing),
// exactly as written: the tools' and tests' reader. On a malformed FEN
// returns false with a message in `error`; `pos` is then unspecified.
bool parseFen(const std::string& fen, Position& pos, std::string& error);

// A FEN from a GUI. Refused (false, the reason in `error`, `pos` untouched)
// when it is malformed or the position cannot be played: a side without its
// one king, a pawn on the first or last rank, the side not to move in check.
// Castling rights without their king and rook at home, and an en-passant
// square that no pawn can just have stepped over, are dropped.
bool setUpFromFen(const std::string& fen, Position& pos, std::string& error);

// The FEN of `pos`, numbered as move `fullmove` (the record keeps no move
// number). parseFen reads it back to the same position.
std::string writeFen(const Position& pos, int fullmove = 1);

#pragma once
// Positions in Forsyth-Edwards Notation.

#include <string>

#include "board/position.h"

// The castling field. In standard chess it is "-" or some of KQkq (the rook
// in each corner). For Chess960 `variant` says so, and the position then
// plays by its rules; the field also takes X-FEN and Shredder-FEN: K and Q
// (k and q for Black) name the outermost rook of the side on the king's h-
// or a-file side, a file letter (upper case for White) the rook on that file
// of the side's first rank, as X-FEN writes an inner rook and Shredder-FEN
// every rook ("HAha"). Either way the king must stand on its first rank.

// Sets `pos` from the six fields of a FEN (the two counters may be missing),
// exactly as written: the tools' and tests' reader. On a malformed FEN, or a
// Chess960 castling right without its king or rook, returns false with a
// message in `error`; `pos` is then unspecified.
bool parseFen(const std::string& fen, Position& pos, std::string& error, Variant variant = Variant::Standard);

// A FEN from a GUI. Refused (false, the reason in `error`, `pos` untouched)
// when it is malformed or the position cannot be played: a side without its
// one king, a pawn on the first or last rank, the side not to move in check.
// Castling rights without their king and rook at home, and an en-passant
// square that no pawn can just have stepped over, are dropped.
bool setUpFromFen(const std::string& fen, Position& pos, std::string& error, Variant variant = Variant::Standard);

// The FEN of `pos`, numbered as move `fullmove` (the record keeps no move
// number). parseFen reads it back to the same position.
std::string writeFen(const Position& pos, int fullmove = 1);

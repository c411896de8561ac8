#pragma once
// Pure coordinate notation: "e2e4", and on input an optional promotion letter.

#include "board/move.h"
#include "board/position.h"

constexpr int MoveTextSize = 5;      // four characters and the terminating zero
constexpr int LongMoveTextSize = 6;  // and a promotion letter

// Writes the from and to squares only: no promotion letter.
void moveToText(char* text, const MoveEntry& e);

// The same with the promotion letter ("e7e8q"), as the later protocols want it.
void moveToLongText(char* text, Move move);

// from, to and promotion from a text (a newline may follow); the empty move
// (all zero) when it does not parse.
MoveEntry textToMove(const char* text);

// The generated move with the promotion a move text names (rook, bishop or
// knight); the generated queen when the text names none or the queen, and the
// generated move itself when it is no promotion.
Move withNamedPromotion(Move generated, Move named);

// Fills piece, side, captured and the castling and en-passant marks from the
// board, castling by the position's rules; the empty move when the
// from-square is empty. Legality is not tested.
MoveEntry completeMove(const Position& pos, MoveEntry e);

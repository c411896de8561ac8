#pragma once
// Two views of a position: the diagram for people on standard output, and the
// one-line BoardString in the log, which fed back as input sets the position
// up again.
//
// BoardString, 71 characters: offsets 0-63 the squares a1, b1, ..., h8
// ("KQRBNP" White, "kqrbnp" Black, "0" empty), 64 the side to move ("1"
// White, "0" Black), 65 the en-passant file (epSquare mod 8; "0" also for
// none), 66-69 the castling rights white long, white short, black long, black
// short ("1" or "0"), 70 the newline.

#include "base/console.h"
#include "base/log.h"
#include "board/position.h"

constexpr int BoardStringLength = 71;

// Writes the BoardString of `pos` and a terminating zero into `text` (at least
// BoardStringLength + 1 characters); returns its length. A square holding a
// code outside -6..6 writes nothing, so the line is then shorter.
int boardString(const Position& pos, char* text);

// The diagram on standard output, eighth rank at the top, black pieces marked
// "*"; a lone newline goes to the log.
void showBoard(Console& console, Log& log, const Position& pos);

// The position's BoardString line in the log.
void logPosition(Log& log, const Position& pos);

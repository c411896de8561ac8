#pragma once
// The board consistency audit: after every engine move the board array and the
// bitboards are compared square by square, one log line per disagreement.
// It only reports; nothing is changed or printed.
//
// Messages, the square as its number 0-63:
//   "Ruutu: %d Board: <code name>, bb: <bitboard name>\n"  a piece bitboard holds a square it must not
//   "Ruutu: %d, Board: <code name>, bb: empty\n"            an occupied square is in neither colour set
// The empty square's name is Latin-1 "tyhj\xE4".

#include "base/log.h"
#include "board/position.h"

void auditPosition(Log& log, const Position& pos);

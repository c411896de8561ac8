#pragma once
// Generation for the quiescence search, split in two lists:
// - generateTactical: captures (en passant included; a pawn capture onto the
//   last rank promotes to a queen) and promoting pushes, with the same king
//   capture early stop as full generation. Order: knights, pawns pawn by pawn,
//   king, rooks and queens, bishops and queens, promotion pushes.
// - generateQuiet: everything else (non-promoting pushes with each pawn's
//   double push before its single push, knights, king steps to unattacked
//   squares and castling, rooks and queens, bishops and queens); it only tells
//   whether a legal move exists, so it never stops early and returns only
//   the end of its list.

#include "board/move.h"
#include "board/position.h"

GeneratedMoves generateTactical(const Position& pos, MoveEntry* first);
MoveEntry* generateQuiet(const Position& pos, MoveEntry* first);

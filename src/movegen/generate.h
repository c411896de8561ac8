#pragma once
// Full pseudo-legal move generation, in a fixed order: pawns (captures towards
// the a-file, towards the h-file, en passant, double pushes, single pushes),
// knights, king with castling, rooks and queens along lines, bishops and
// queens along diagonals. Castling is listed only when the king's squares are
// not attacked; other illegal moves are found one ply later by the king
// capture, which ends generation at once with the capture as the last entry.
//
// Every generator writes from `first` on and returns one past its last entry,
// with the king-capture flag.

#include "board/move.h"
#include "board/position.h"

GeneratedMoves generateMoves(const Position& pos, MoveEntry* first);       // for sideToMove
GeneratedMoves generateWhiteMoves(const Position& pos, MoveEntry* first);  // whatever sideToMove says
GeneratedMoves generateBlackMoves(const Position& pos, MoveEntry* first);

// The generators promote to a queen only. This appends, for every queen
// promotion in [first, end), the same move to a rook, a bishop and a knight
// (in that order, after the whole segment), as long as the list, which ends
// at `limit`, has room; returns the new end.
MoveEntry* addUnderPromotions(MoveEntry* first, MoveEntry* end, const MoveEntry* limit);

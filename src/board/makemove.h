#pragma once
// Playing a move on a position in place. There is no unmake: callers keep a
// copy of the position and copy it back.

#include <cstdint>

#include "base/log.h"
#include "board/move.h"
#include "board/position.h"

// Castling done, in centipawns for the side that castled (kept in castlingBonus).
constexpr int ShortCastlingBonus = 35;
constexpr int LongCastlingBonus = 10;

// Every move the engine makes is counted, in the search and outside it (the
// game's own moves, legality trials, the mate and stalemate tests), so that
// the node counts it reports cover them all.
struct MoveCounters {
  int ply;             // distance of the current node from the root; callers lower it again
  std::uint64_t node;  // moves made since the last engine move
  int nodeCountdown;   // moves left until the search next polls its clock
  Log* log;            // where a null move (from == to) is reported; may be null
};

// The move alone, counted nowhere. Reads the moving and captured pieces and
// the marks from the word, never from the board.
void playMove(Position& pos, Move move);

// playMove for a caller that knows the mover's colour, Side, which must be
// the word's side bit: the same move without the choice between colours.
template <int Side>
void playMoveOf(Position& pos, Move move);

// The move, counted: ply and node up, nodeCountdown down.
void makeMove(Position& pos, Move move, MoveCounters& counters);

#pragma once
// Setting up an arbitrary position: xboard's edit mode, and a BoardString line
// read back from the log. Both keep the board array and the twelve bitboards
// in agreement and leave the game records alone. Nothing checks that the
// position makes sense: a side may have several kings or none, and the
// king-square field is then that of the last king placed.

#include "base/console.h"
#include "base/log.h"
#include "board/position.h"

// Puts `code` (a piece code, or 0 to empty the square) on `square`, removing
// whatever stood there; a king also sets its colour's king square. The colour
// sets and the material sums are not recomputed.
void placePiece(Position& pos, int square, int code);

// WhitePieces and BlackPieces as the union of each colour's piece bitboards,
// and the material and square sums of the pieces (sumPieceValues).
void recomputeColourSets(Position& pos);

// Keeps a castling right only while the side's one king stands on e1 / e8 and
// the rook of that right on its corner (in Chess960: the king on its first
// rank, the right's rook on its square on the right's side of the king);
// otherwise castling would conjure a rook, or move a king from elsewhere.
void dropStrandedCastleRights(Position& pos);

// Edit mode, after "edit": reads and logs lines until ".", places and removes
// pieces ("Ke1", "xd1", "c" toggles the colour, "#" clears the board), and
// logs the BoardString on "."; false when the input ended first (nothing is
// logged then).
bool editPosition(Console& console, Log& log, Position& pos);

// Edit mode a line at a time, for front ends that read their own lines.
struct EditMode {
  std::uint8_t sideAtEntry;  // "#" clears the board but keeps the side to move
  int colourSign;            // +1 while White pieces are placed, -1 for Black
};
EditMode beginEdit(const Position& pos);
// One line, its newline included; true at "." (castling rights tidied, the
// set-up complete).
bool editLine(EditMode& mode, Position& pos, const char* line);

// Sets the position from a 71-character line; unexpected characters mean an
// empty square, White to move, no en passant, no castling right. The
// en-passant digit f (1-7) is kept only where a pawn can just have passed
// over the square: empty, with the opponent's pawn right in front of it.
void setupFromBoardString(Position& pos, const char* line);

/*
 * Checks each board square against the ten piece bitboards and the two colour sets, and logs what
 * does not fit. For each square the board code is taken as the reference: mayHold says which sets
 * may contain it, and a bit in another set gives a line. The position is only read.
 */
#include "notation/audit.h"

#include "board/tables.h"

namespace {

// Names by code + 6.
constexpr const char* CodeNames[13] = {"BPAWN", "BKNIGHT", "BBISHOP", "BROOK",   "BQUEEN",  "BKING", "tyhj\xE4",
                                       "WKING", "WQUEEN",  "WROOK",   "WBISHOP", "WKNIGHT", "WPAWN"};

// The ten piece bitboards in the order they are examined.
struct Examined {
  // A pointer to member lets the loop pick a Position field by index.
  Bitboard Position::*set;
  const char* name;
};
// mayHold and BlackBishopQueensIndex refer to these entries by number, so a change of order must
// be made in all three places.
constexpr Examined ExaminedSets[10] = {
    {&Position::WhiteKing, "WhiteKing"},
    {&Position::WhiteKnights, "WhiteKnights"},
    {&Position::WhitePawns, "WhitePawns"},
    {&Position::WhiteRookQueens, "WhiteRookQueens"},
    {&Position::WhiteBishopQueens, "WhiteBishopQueens"},
    {&Position::BlackKing, "BlackKing"},
    {&Position::BlackKnights, "BlackKnights"},
    {&Position::BlackPawns, "BlackPawns"},
    {&Position::BlackRookQueens, "BlackRookQueens"},
    {&Position::BlackBishopQueens, "BlackBishopQueens"},
};
constexpr int BlackBishopQueensIndex = 9;

// Whether the piece with `code` belongs in examined set `index`.
bool mayHold(int code, int index) {
  switch (code) {
    case WKING: return index == 0;
    case WKNIGHT: return index == 1;
    case WPAWN: return index == 2;
    case WROOK: return index == 3;
    case WBISHOP: return index == 4;
    // A queen stands in both slider sets of its colour, so neither bit is an error.
    case WQUEEN: return index == 3 || index == 4;
    case BKING: return index == 5;
    case BKNIGHT: return index == 6;
    case BPAWN: return index == 7;
    case BROOK: return index == 8;
    case BBISHOP: return index == 9;
    case BQUEEN: return index == 8 || index == 9;
    // An empty square belongs in no set, so any piece bit on it is reported.
    default: return false;
  }
}

}  // namespace

void auditPosition(Log& log, const Position& pos) {
  for (int square = 0; square < 64; ++square) {
    const int code = pos.board[square];
    // Such a code would index outside CodeNames.
    if (code < -6 || code > 6) continue;
    const Bitboard mask = squareMask[square];
    const char* name = CodeNames[code + 6];
    const bool missing = code != 0 && !((pos.WhitePieces | pos.BlackPieces) & mask);
    // A black pawn's missing colour set is reported before its BlackBishopQueens.
    const int missingBefore = code == BPAWN ? BlackBishopQueensIndex : 10;
    for (int index = 0; index < 10; ++index) {
      if (index == missingBefore && missing) logPrintf(log, "Ruutu: %d, Board: %s, bb: empty\n", square, name);
      if (!mayHold(code, index) && (pos.*ExaminedSets[index].set & mask))
        logPrintf(log, "Ruutu: %d Board: %s, bb: %s\n", square, name, ExaminedSets[index].name);
    }
    if (missingBefore == 10 && missing) logPrintf(log, "Ruutu: %d, Board: %s, bb: empty\n", square, name);
  }
}

/*
 * Sets up positions by hand, from edit-mode lines or from a whole BoardString. Both ways go
 * through placePiece, which keeps the board array and the piece bitboards in step but leaves the
 * colour sets stale, so recomputeColourSets must follow before these are used. Castling rights are
 * pruned at the end, once the pieces stand. editPosition drives editLine with console input until
 * the closing "." or the end of input.
 */
#include "notation/setup.h"

#include <cstring>

#include "board/tables.h"
#include "notation/display.h"

namespace {

// The piece bitboard(s) of a code; the second is set for a queen only.
void pieceSets(Position& pos, int code, Bitboard*& first, Bitboard*& second) {
  // A null pointer tells placePiece that there is nothing to set; for code 0 both stay null.
  second = nullptr;
  switch (code) {
    case WKING: first = &pos.WhiteKing; break;
    // Each slider set holds the pieces that move along its lines, so a queen is in both.
    case WQUEEN: first = &pos.WhiteRookQueens, second = &pos.WhiteBishopQueens; break;
    case WROOK: first = &pos.WhiteRookQueens; break;
    case WBISHOP: first = &pos.WhiteBishopQueens; break;
    case WKNIGHT: first = &pos.WhiteKnights; break;
    case WPAWN: first = &pos.WhitePawns; break;
    case BKING: first = &pos.BlackKing; break;
    case BQUEEN: first = &pos.BlackRookQueens, second = &pos.BlackBishopQueens; break;
    case BROOK: first = &pos.BlackRookQueens; break;
    case BBISHOP: first = &pos.BlackBishopQueens; break;
    case BKNIGHT: first = &pos.BlackKnights; break;
    case BPAWN: first = &pos.BlackPawns; break;
    default: first = nullptr; break;
  }
}

// Piece code of a BoardString letter; 0 for anything else.
int boardLetterCode(char c) {
  switch (c) {
    case 'K': return WKING;
    case 'Q': return WQUEEN;
    case 'R': return WROOK;
    case 'B': return WBISHOP;
    case 'N': return WKNIGHT;
    case 'P': return WPAWN;
    case 'k': return BKING;
    case 'q': return BQUEEN;
    case 'r': return BROOK;
    case 'b': return BBISHOP;
    case 'n': return BKNIGHT;
    case 'p': return BPAWN;
    default: return 0;
  }
}

// Piece code of an edit-mode letter (upper case, White), 0 for "x", -1 for none.
int editLetterCode(char c) {
  if (c == 'x') return 0;
  const int code = boardLetterCode(c);
  // Black letters give negative codes and unknown ones 0, so both become -1. Colour comes from the
  // edit mode, not from the case of the letter.
  return code > 0 ? code : -1;
}

}  // namespace

void placePiece(Position& pos, int square, int code) {
  // The square is removed from all ten sets first, so a piece that is replaced leaves no bit
  // behind. With code 0 this is all that happens to the sets.
  const Bitboard clear = squareClearMask[square];
  pos.WhiteKing &= clear, pos.BlackKing &= clear;
  pos.WhitePawns &= clear, pos.BlackPawns &= clear;
  pos.WhiteKnights &= clear, pos.BlackKnights &= clear;
  pos.WhiteRookQueens &= clear, pos.BlackRookQueens &= clear;
  pos.WhiteBishopQueens &= clear, pos.BlackBishopQueens &= clear;
  pos.board[square] = static_cast<std::int8_t>(code);
  Bitboard *first, *second;
  pieceSets(pos, code, first, second);
  if (first) *first |= squareMask[square];
  if (second) *second |= squareMask[square];
  // With several kings of one colour, the field holds the one placed last.
  if (code == WKING) pos.whiteKingSquare = static_cast<std::uint8_t>(square);
  if (code == BKING) pos.blackKingSquare = static_cast<std::uint8_t>(square);
}

// Derives the colour sets from the piece sets and refreshes the piece values with them; call it
// after the last placePiece.
void recomputeColourSets(Position& pos) {
  pos.WhitePieces = pos.WhiteKing | pos.WhitePawns | pos.WhiteKnights | pos.WhiteRookQueens | pos.WhiteBishopQueens;
  pos.BlackPieces = pos.BlackKing | pos.BlackPawns | pos.BlackKnights | pos.BlackRookQueens | pos.BlackBishopQueens;
  sumPieceValues(pos);
}

void dropStrandedCastleRights(Position& pos) {
  struct Right {
    std::uint8_t bit;
    Bitboard Position::*kings;
    int kingSquare, rookSquare, rook;
  };
  static constexpr Right rights[] = {
      {WhiteShort, &Position::WhiteKing, E1, H1, WROOK},
      {WhiteLong, &Position::WhiteKing, E1, A1, WROOK},
      {BlackShort, &Position::BlackKing, E8, H8, BROOK},
      {BlackLong, &Position::BlackKing, E8, A8, BROOK},
  };
  // The generator castles whichever king the side has, so a second king
  // elsewhere would castle from its own square.
  if (pos.variant == Variant::Chess960) {
    for (int right = 0; right < CastlingRightCount; ++right) {
      // Rights are numbered White short, White long, Black short, Black long: right 3 is Black
      // (not below 2) and long (odd).
      const bool white = right < 2, kingSide = right % 2 == 0;
      const Bitboard kings = white ? pos.WhiteKing : pos.BlackKing;
      const int king = lowestBit(kings), rook = pos.castlingRook[right];
      // The order of the tests matters: `king` counts only when there is exactly one, and the rook
      // square is known to be on the board before it is used as an index.
      const bool stands = popCount(kings) == 1 && rook < 64 && rankOf(king) == (white ? 0 : 7) &&
                          rankOf(rook) == rankOf(king) && (kingSide ? rook > king : rook < king) &&
                          pos.board[rook] == (white ? WROOK : BROOK);
      if (!stands) pos.castleRights &= static_cast<std::uint8_t>(~(1 << right));
    }
    return;
  }
  // Comparing the whole king set with one square rejects a missing king, a displaced one and a
  // second one alike.
  for (const Right& r : rights)
    if (pos.*r.kings != squareMask[r.kingSquare] || pos.board[r.rookSquare] != r.rook)
      pos.castleRights &= static_cast<std::uint8_t>(~r.bit);
}

// The side to move is remembered because "#" clears the position and has to put it back.
EditMode beginEdit(const Position& pos) { return {pos.sideToMove, 1}; }  // White first; "c" toggles

// Returns true only for ".", which ends the mode. Commands are compared with their newline, and a
// line that does not parse is ignored.
bool editLine(EditMode& mode, Position& pos, const char* line) {
  if (std::strcmp(line, "#\n") == 0) {
    clearPosition(pos);
    pos.sideToMove = mode.sideAtEntry;
  } else if (std::strcmp(line, ".\n") == 0) {
    dropStrandedCastleRights(pos);
    return true;
  } else if (std::strcmp(line, "c\n") == 0) {
    mode.colourSign = -mode.colourSign;
  } else {
    const int code = editLetterCode(line[0]);
    // The checks stop at the first bad character, so a short line is not read past its end.
    if (code < 0 || line[1] < 'a' || line[1] > 'h' || line[2] < '1' || line[2] > '8') return false;
    // "Ng1" puts code 5 on square 6, or -5 after "c" has turned the sign. For "x" the code is 0
    // with either sign, which empties the square.
    placePiece(pos, (line[1] - 'a') + 8 * (line[2] - '1'), code * mode.colourSign);
    // Done after each piece, so the colour sets are current between lines.
    recomputeColourSets(pos);
  }
  return false;
}

bool editPosition(Console& console, Log& log, Position& pos) {
  EditMode mode = beginEdit(pos);
  char line[LineBufferSize];
  // The lines change `pos` directly, so when input ends without "." the edits made so far remain
  // and false is returned.
  while (readLine(console, line)) {
    logWrite(log, line);
    if (editLine(mode, pos, line)) {
      logPosition(log, pos);
      return true;
    }
  }
  return false;
}

// Reads offsets 0 to 69, so the line must have at least 70 characters; the caller has to check
// this.
void setupFromBoardString(Position& pos, const char* line) {
  clearPosition(pos);
  for (int square = 0; square < 64; ++square) {
    // Unknown characters count as empty squares.
    const int code = boardLetterCode(line[square]);
    if (code != 0) placePiece(pos, square, code);
  }
  pos.sideToMove = line[64] == '0' ? Black : White;

  // The writer gives the file of the en-passant square, and "0" both for the
  // a-file and for none; an a-file square is lost on the way.
  const char digit = line[65];
  if (digit >= '1' && digit <= '7') {
    const int file = digit - '0';
    // The rank follows from the side to move: '4' with White to move means e6, with a black pawn
    // required on e5. The square is stored only when it is empty and that pawn is there.
    const int square = pos.sideToMove == White ? A6 + file : A3 + file;
    const int passer = pos.sideToMove == White ? A5 + file : A4 + file;
    const int pawn = pos.sideToMove == White ? BPAWN : WPAWN;
    if (pos.board[square] == 0 && pos.board[passer] == pawn) pos.epSquare = static_cast<std::uint8_t>(square);
  }

  if (line[66] == '1') pos.castleRights |= WhiteLong;
  if (line[67] == '1') pos.castleRights |= WhiteShort;
  if (line[68] == '1') pos.castleRights |= BlackLong;
  if (line[69] == '1') pos.castleRights |= BlackShort;
  recomputeColourSets(pos);
  // The flags in the line are taken as given above, so rights without their king and rook in place
  // are removed here, after the board has been filled.
  dropStrandedCastleRights(pos);
}

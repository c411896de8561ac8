/*
 * Turns a position into text in two forms. boardString fills a caller's buffer with the one-line
 * form that logPosition sends to the log, while showBoard assembles a framed diagram in a local
 * buffer and prints it in one call.
 */
#include "notation/display.h"

namespace {

constexpr char FrameLine[] = "+---+---+---+---+---+---+---+---+\n";

// Letters by code + 6: black pawn ... black king, empty, white king ... white pawn.
constexpr char BoardStringLetters[] = "pnbrqk0KQRBNP";
// Indexed by piece kind; entry 0 is the blank of an empty square.
constexpr char DiagramLetters[] = " KQRBNP";

}  // namespace

int boardString(const Position& pos, char* text) {
  int length = 0;
  for (int square = 0; square < 64; ++square) {
    const int code = pos.board[square];
    // Code -6 takes letter 0 ('p'), code 0 letter 6 ('0') and code 1 letter 7 ('K').
    if (code >= -6 && code <= 6) text[length++] = BoardStringLetters[code + 6];
  }
  text[length++] = pos.sideToMove == White ? '1' : '0';
  // Square e6 (44) gives '4'.
  text[length++] = static_cast<char>('0' + pos.epSquare % 8);
  text[length++] = pos.castleRights & WhiteLong ? '1' : '0';
  text[length++] = pos.castleRights & WhiteShort ? '1' : '0';
  text[length++] = pos.castleRights & BlackLong ? '1' : '0';
  text[length++] = pos.castleRights & BlackShort ? '1' : '0';
  text[length++] = '\n';
  text[length] = '\0';
  return length;
}

void showBoard(Console& console, Log& log, const Position& pos) {
  logWrite(log, "\n");
  // Built whole and printed at once: standard output is unbuffered.
  char diagram[8 * (sizeof FrameLine - 1 + 8 * 4 + 2) + sizeof FrameLine + 1];
  // The buffer is filled exactly: eight ranks of a 34-character frame and a 34-character row, the
  // closing frame, a newline and the zero, 580 in all. Any added character needs a larger size.
  int length = 0;
  for (int rank = 7; rank >= 0; --rank) {
    for (const char* c = FrameLine; *c; ++c) diagram[length++] = *c;
    for (int file = 0; file < 8; ++file) {
      const int code = pos.board[rank * 8 + file];
      const int kind = pieceKind(code);
      diagram[length++] = '|';
      diagram[length++] = code < 0 ? '*' : ' ';
      // A kind beyond the table prints as a blank.
      diagram[length++] = kind <= 6 ? DiagramLetters[kind] : ' ';
      diagram[length++] = ' ';
    }
    diagram[length++] = '|';
    diagram[length++] = '\n';
  }
  for (const char* c = FrameLine; *c; ++c) diagram[length++] = *c;
  diagram[length++] = '\n';
  diagram[length] = '\0';
  printOut(console, "%s", diagram);
}

void logPosition(Log& log, const Position& pos) {
  char text[BoardStringLength + 1];
  boardString(pos, text);
  logWrite(log, text);
}

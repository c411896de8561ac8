/*
 * Checks the way between move words and coordinate text. moveToText writes the two squares of a
 * word; textToMove reads squares and a promotion letter without a board; completeMove then takes
 * the moving piece, the captured piece and the flags from a position. Castling is read differently
 * in standard chess and Chess960, so each has its own table, and a round trip over generated
 * castlings ties writer, reader and generator together.
 */
#include "notation/movetext.h"

#include <gtest/gtest.h>

#include <cstring>

#include "movegen/generate.h"
#include "support/fixtures.h"

namespace {

// The buffer is larger than MoveTextSize and filled with 'x', so a write past the terminator at
// index 4 shows up at index 5 instead of damaging the stack.
std::string textOf(const MoveEntry& e) {
  char text[MoveTextSize + 8];
  std::memset(text, 'x', sizeof text);
  moveToText(text, e);
  EXPECT_EQ(text[4], '\0');
  EXPECT_EQ(text[5], 'x') << "exactly four characters and the terminating zero";
  return text;
}

TEST(MoveToText, SquaresOnly) {
  // A zero word has both square fields at 0, which is a1, so the empty move prints as "a1a1" and
  // not as empty text.
  EXPECT_EQ(textOf({0, 0}), "a1a1");
  EXPECT_EQ(textOf({encodeMove(White, E2, E4, WPAWN, 0), 0}), "e2e4");
  EXPECT_EQ(textOf({encodeMove(White, H1, A8, WQUEEN, BROOK), 0}), "h1a8");
  // The promotion piece is not written: a caller that needs "e7e8q" must add the letter itself.
  EXPECT_EQ(textOf({encodeMove(White, E7, E8, WPAWN, 0) | promotionField(PromotionQueen), 0}), "e7e8");
  EXPECT_EQ(textOf({encodeMove(Black, E8, C8, BKING, 0) | CastleLong, 0}), "e8c8");
}

struct ParseCase {
  const char* text;
  int from, to, promotion;  // from = to = 0: the empty move
};

TEST(TextToMove, Examples) {
  // Only the lower-case letters q, r, b and n give a promotion, coded 2 to 5; another fifth
  // character is ignored. Text after the squares is tolerated up to a total of seven characters:
  // "e7e8qxy" is read, while "e7e8qxyz", with eight, gives the empty move.
  const ParseCase cases[] = {
      {"e2e4", E2, E4, 0},   {"e2e4\n", E2, E4, 0}, {"e7e8q", E7, E8, 2}, {"e7e8q\n", E7, E8, 2},
      {"a7a8r", A7, A8, 3},  {"h2h1b", H2, H1, 4},  {"b7c8n", B7, C8, 5}, {"e7e8Q", E7, E8, 0},
      {"e7e8k", E7, E8, 0},  {"e2e4 ", E2, E4, 0},  {"h8a1", H8, A1, 0},  {"e7e8qxy", E7, E8, 2},
      {"E2E4", 0, 0, 0},     {"i2i4", 0, 0, 0},     {"e2e9", 0, 0, 0},    {"e0e4", 0, 0, 0},
      {"e4", 0, 0, 0},       {"O-O", 0, 0, 0},      {"", 0, 0, 0},        {"e2e4 abc\n", 0, 0, 0},
      {"e7e8qxyz", 0, 0, 0}, {"e2-e4", 0, 0, 0},
  };
  for (const ParseCase& c : cases) {
    // The quotes make the empty text, trailing blanks and newlines visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const MoveEntry e = textToMove(c.text);
    const Move expected = static_cast<Move>(c.from) << FromShift | static_cast<Move>(c.to) << ToShift |
                          static_cast<Move>(c.promotion) << PromotionShift;
    // Refused text has 0 in all three columns, so the expected word is 0 as well and needs no
    // separate branch.
    EXPECT_EQ(e.move, expected);
    EXPECT_EQ(e.scoreWord, 0u);
  }
}

struct CompleteCase {
  const char* fen;
  const char* text;
  Move expected;  // every field but the squares and the promotion letter's
  const char* why;
};

TEST(CompleteMove, FillsFieldsFromTheBoard) {
  // In standard chess castling is recognised by a king moving two files, with no look at the
  // rights, so the caller has to check them. En passant likewise follows from the board alone, and
  // its captured-piece field stays 0 because the target square is empty.
  const CompleteCase cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", encodeMove(White, E2, E4, WPAWN, 0),
       "double push"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", encodeMove(White, E1, G1, WKING, 0) | CastleShort,
       "king-side castling"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", encodeMove(Black, E8, C8, BKING, 0) | CastleLong,
       "queen-side castling"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1c1", encodeMove(White, E1, C1, WKING, 0) | CastleLong,
       "castling rights are not consulted"},
      {"4k3/8/8/8/8/8/8/4R2K w - - 0 1", "e1g1", encodeMove(White, E1, G1, WROOK, 0), "a rook does not castle"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", encodeMove(White, E5, D6, WPAWN, 0) | EnPassant,
       "a diagonal pawn step to an empty square is en passant, whatever epSquare says"},
      {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", "e5d6", encodeMove(White, E5, D6, WPAWN, BPAWN), "a pawn capture"},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "d4e3", encodeMove(Black, D4, E3, BPAWN, 0) | EnPassant,
       "black en passant"},
      {"2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7c8q",
       encodeMove(White, B7, C8, WPAWN, BROOK) | promotionField(PromotionQueen), "promotion letter kept"},
      {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", "a1h8", encodeMove(White, A1, H8, WQUEEN, 0), "legality not tested"},
  };
  for (const CompleteCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.text);
    const Position pos = positionFromFen(c.fen);
    MoveEntry e = textToMove(c.text);
    // textToMove leaves the score word at 0, so a value other than 0 is needed to tell passing it
    // through from clearing it.
    e.scoreWord = 0x12345;
    const MoveEntry completed = completeMove(pos, e);
    EXPECT_EQ(completed.move, c.expected) << std::hex << completed.move << " " << c.expected;
    EXPECT_EQ(completed.scoreWord, 0x12345u) << "the score word is passed through";
  }
}

// Chess960 castling is read as the king taking its own rook on the square of
// a right held; standard castling text is then a plain king move.
TEST(CompleteMove, Chess960Castling) {
  // The target stays the rook's square, as in the text, and KingTakesRook is set beside the
  // castling flag. The captured piece is 0 for a castling; without the right the same text yields
  // WROOK as the captured piece.
  const CompleteCase cases[] = {
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1h1",
       encodeMove(White, G1, H1, WKING, 0) | CastleShort | KingTakesRook, "the king stays"},
      {"1r4kr/8/8/8/8/8/8/1R4KR b HBhb - 0 1", "g8b8", encodeMove(Black, G8, B8, BKING, 0) | CastleLong | KingTakesRook,
       "black long"},
      {"1r4kr/8/8/8/8/8/8/1R4KR w hb - 0 1", "g1h1", encodeMove(White, G1, H1, WKING, WROOK),
       "without the right: the king takes its own rook, which no generated move does"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", encodeMove(White, E1, G1, WKING, 0),
       "the king's two steps are no castling"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", encodeMove(White, E1, A1, WKING, 0) | CastleLong | KingTakesRook,
       "the standard array"},
  };
  for (const CompleteCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.text);
    // The variant decides the reading: e1g1 from this same array with all rights is CastleShort in
    // the standard table and a plain king move here.
    const Position pos = positionFromFen(c.fen, Variant::Chess960);
    EXPECT_EQ(completeMove(pos, textToMove(c.text)).move, c.expected);
  }
}

// Every castling generated in Chess960 positions is written as the king
// taking its rook and read back as the same word.
TEST(CompleteMove, Chess960CastlingTextRoundTrip) {
  int castlings = 0;
  // Steps through the numbers 0, 7, 14 and so on up to 959, which gives 138 of the 960 arrays.
  for (int number = 0; number < Chess960StartCount; number += 7) {
    Position pos;
    setChess960StartPosition(pos, number);
    // Empty both first ranks but for kings and rooks, so that castling is in reach.
    for (int file = 0; file < 8; ++file) {
      // Both first ranks have the same arrangement, so White's piece on a file also tells what
      // Black has there.
      const int code = pos.board[A1 + file];
      if (code != WKING && code != WROOK) {
        // One mask clears both squares of the file. The board array and the bitboards must change
        // together, and a queen stands in both slider sets, so both are masked.
        const Bitboard clear = ~(squareBit(A1 + file) | squareBit(A8 + file));
        pos.board[A1 + file] = pos.board[A8 + file] = 0;
        pos.WhiteKnights &= clear, pos.BlackKnights &= clear;
        pos.WhiteBishopQueens &= clear, pos.BlackBishopQueens &= clear;
        pos.WhiteRookQueens &= clear, pos.BlackRookQueens &= clear;
        pos.WhitePieces &= clear, pos.BlackPieces &= clear;
      }
    }
    // Has to follow the loop above, which takes pieces off without going through any move
    // function.
    sumPieceValues(pos);
    for (int side = White; side <= Black; ++side) {
      pos.sideToMove = static_cast<std::uint8_t>(side);
      MoveList list;
      const GeneratedMoves generated = generateMoves(pos, list);
      // generated.end points one past the last move, so entries of the list from there on must not
      // be read.
      for (const MoveEntry* e = list; e < generated.end; ++e) {
        if (!(e->move & (CastleShort | CastleLong))) continue;
        ++castlings;
        char text[MoveTextSize];
        moveToText(text, *e);
        EXPECT_EQ(pos.board[moveTo(e->move)], side == White ? WROOK : BROOK) << text;
        // The whole word must come back, flags included, though the text holds only two squares;
        // the rest is found again from the rook on the target and the right held.
        EXPECT_EQ(completeMove(pos, textToMove(text)).move, e->move) << text;
      }
    }
  }
  // Keeps the test from passing when hardly any castling is generated. The ceiling is 138 arrays *
  // 2 sides * 2 directions = 552.
  EXPECT_GT(castlings, 400) << "of 138 arrays, each side castling where the other rook leaves room";
}

TEST(CompleteMove, EmptyFromSquareGivesTheEmptyMove) {
  Position pos;
  setStartPosition(pos);
  // e4 is empty in the start position. Here the score word is cleared along with the move, unlike
  // in the cases above, so the result is zero throughout and the caller's score is lost.
  MoveEntry e = textToMove("e4e5");
  e.scoreWord = 0x12345;
  const MoveEntry completed = completeMove(pos, e);
  EXPECT_EQ(completed.move, 0u);
  EXPECT_EQ(completed.scoreWord, 0u);
}

}  // namespace

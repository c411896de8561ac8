/*
 * Pins the bit layout of the move word and of the eight-byte list entry that pairs a move with its
 * score. Literal words are checked in both directions, built from their parts and split back into
 * them, and loops then run the signed fields through their piece values. The entry tests cover the
 * packed score and the exact bytes of the blank entry.
 */
#include "board/move.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/position.h"

namespace {

struct WordCase {
  Move word;
  int side, from, to, piece, captured;
  Move marks;
  int promotion;
  const char* what;
};

TEST(MoveWord, Examples) {
  const WordCase cases[] = {
      {0x33860, White, E2, E4, WPAWN, 0, 0, 0, "double push"},
      {0x107FDE1, Black, E8, G8, BKING, 0, CastleShort, 0, "black king-side castling"},
      {0x2535720, White, E5, D6, WPAWN, BPAWN, EnPassant, 0, "en passant"},
      {0x86B7FB0, White, G7, H8, WPAWN, BROOK, 0, 2, "capture and promotion"},
      {0x087F5E1, Black, E8, C8, BKING, 0, CastleLong, 0, "black queen-side castling"},
      {0x0000000, White, A1, A1, 0, 0, 0, 0, "no move"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // For e2e4, from 12 goes to bit 3 (0x60), to 28 to bit 9 (0x3800) and piece 6 to bit 15
    // (0x30000), giving 0x33860; Black sets bit 0.
    const Move built = encodeMove(c.side, c.from, c.to, c.piece, c.captured) | c.marks |
                       static_cast<Move>(c.promotion) << PromotionShift;
    EXPECT_EQ(built, c.word);
    EXPECT_EQ(moveSide(c.word), c.side);
    EXPECT_EQ(moveFrom(c.word), c.from);
    EXPECT_EQ(moveTo(c.word), c.to);
    EXPECT_EQ(movePiece(c.word), c.piece);
    EXPECT_EQ(moveCaptured(c.word), c.captured);
    EXPECT_EQ(movePromotion(c.word), c.promotion);
    // Castling counts as quiet, but en passant does not, since its word carries the captured pawn.
    EXPECT_EQ(isQuiet(c.word), c.captured == 0 && c.promotion == 0);
  }
}

TEST(MoveWord, SignedPieceFieldsRoundTrip) {
  for (int piece = -6; piece <= 6; ++piece)
    for (int captured = -6; captured <= 6; ++captured) {
      // The promotion bits and a castling mark are set so that a piece field read too wide would
      // show; -6 is stored as 1010 in four bits.
      const Move m = encodeMove(Black, H8, A1, piece, captured) | PromotionMask | CastleShort;
      EXPECT_EQ(movePiece(m), piece);
      EXPECT_EQ(moveCaptured(m), captured);
      EXPECT_EQ(moveFrom(m), H8);
      EXPECT_EQ(moveTo(m), A1);
      EXPECT_EQ(m & 0xE0000002u, 0u) << "reserved bits stay clear";
    }
}

TEST(MoveWord, SameMoveComparesSquaresOnly) {
  const Move quiet = encodeMove(White, G7, G8, WPAWN, 0);
  EXPECT_TRUE(sameMove(quiet, quiet | promotionField(PromotionQueen)));
  EXPECT_TRUE(sameMove(quiet, encodeMove(Black, G7, G8, BKNIGHT, WROOK) | DrawMark | EnPassant));
  EXPECT_FALSE(sameMove(quiet, encodeMove(White, G7, H8, WPAWN, 0)));
  EXPECT_FALSE(sameMove(quiet, encodeMove(White, F7, G8, WPAWN, 0)));
  // Twelve bits from bit 3 up, six for each square, so side, pieces and marks drop out of the
  // comparison.
  EXPECT_EQ(SquaresMask, 0x7FF8u);
}

TEST(MoveEntry, ScoreIsASigned20BitField) {
  MoveEntry e = BlankEntry;
  EXPECT_EQ(e.scoreWord, 0xF8000u);
  EXPECT_EQ(entryScore(e), -32768);
  setScore(e, -1);
  EXPECT_EQ(e.scoreWord, 0xFFFFFu);
  EXPECT_EQ(entryScore(e), -1);
  // The last two are the ends of the 20-bit range, 2^19 - 1 and -2^19.
  for (int score : {0, 1, -1, 32767, -32768, 32768 - 5, 5 - 32768, 524287, -524288}) {
    setScore(e, score);
    EXPECT_EQ(entryScore(e), score);
    EXPECT_EQ(e.scoreWord >> 20, 0u) << score;
  }
  // Bits 20 to 31 are left as they are.
  e.scoreWord = 0xABC00000u;
  setScore(e, -2);
  EXPECT_EQ(e.scoreWord, 0xABCFFFFEu);
  EXPECT_EQ(entryScore(e), -2);
}

TEST(MoveEntry, BlankEntryAsOne64BitValue) {
  static_assert(sizeof(MoveEntry) == 8);
  // The expected value holds on a little-endian machine, where the move is the low half and the
  // score word 0xF8000 the high half.
  std::uint64_t value;
  std::memcpy(&value, &BlankEntry, sizeof value);
  EXPECT_EQ(value, 0x000F800000000000ull);
  EXPECT_EQ(BlankEntry.move, NoMove);
  EXPECT_EQ(moveFrom(NoMove), moveTo(NoMove)) << "no generated move goes from a square to itself";
}

}  // namespace

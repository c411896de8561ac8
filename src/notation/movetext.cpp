/*
 * Translates between coordinate text and packed moves. Text gives only squares and a promotion:
 * textToMove fills those fields, and completeMove then adds the rest from the board.
 * withNamedPromotion carries the promotion named in a text over to a generated move.
 */
#include "notation/movetext.h"

#include <cstring>

void moveToText(char* text, const MoveEntry& e) {
  const int from = moveFrom(e.move), to = moveTo(e.move);
  text[0] = static_cast<char>('a' + fileOf(from));
  text[1] = static_cast<char>('1' + rankOf(from));
  text[2] = static_cast<char>('a' + fileOf(to));
  text[3] = static_cast<char>('1' + rankOf(to));
  text[4] = '\0';
}

void moveToLongText(char* text, Move move) {
  // Writes four characters and a zero; the zero at offset 4 is then replaced by the promotion
  // letter, if there is one.
  moveToText(text, MoveEntry{move, 0});
  static constexpr char Letters[] = "  qrbn";  // by promotion kind
  const int promotion = movePromotion(move);
  text[4] = promotion >= PromotionQueen && promotion <= PromotionKnight ? Letters[promotion] : '\0';
  text[5] = '\0';
}

MoveEntry textToMove(const char* text) {
  const MoveEntry empty = {NoMove, 0};
  if (std::strlen(text) > 7) return empty;
  auto isFile = [](char c) { return c >= 'a' && c <= 'h'; };
  auto isRank = [](char c) { return c >= '1' && c <= '8'; };
  // The tests run left to right and stop at the terminating zero of a short text, so nothing
  // beyond it is read. Once all four pass, text[4] is at worst that zero.
  if (!isFile(text[0]) || !isRank(text[1]) || !isFile(text[2]) || !isRank(text[3])) return empty;
  // "e2" gives 4 + 8 * 1 = 12.
  const int from = (text[0] - 'a') + 8 * (text[1] - '1');
  const int to = (text[2] - 'a') + 8 * (text[3] - '1');
  Move move = static_cast<Move>(from) << FromShift | static_cast<Move>(to) << ToShift;
  int promotion = PromotionNone;
  switch (text[4]) {
    case 'q': promotion = PromotionQueen; break;
    case 'r': promotion = PromotionRook; break;
    case 'b': promotion = PromotionBishop; break;
    case 'n': promotion = PromotionKnight; break;
    // A newline, the end of the text or any other character means no promotion.
    default: break;
  }
  move |= static_cast<Move>(promotion) << PromotionShift;
  return {move, 0};
}

Move withNamedPromotion(Move generated, Move named) {
  const int promotion = movePromotion(named);
  if (movePromotion(generated) == PromotionNone || promotion == PromotionNone) return generated;
  // The old promotion bits must be cleared first, or the two kinds would mix.
  return (generated & ~PromotionMask) | static_cast<Move>(promotion) << PromotionShift;
}

MoveEntry completeMove(const Position& pos, MoveEntry e) {
  const int from = moveFrom(e.move), to = moveTo(e.move);
  const int piece = pos.board[from];
  if (piece == 0) return {NoMove, 0};
  // The fields below are added with OR, so they must arrive as zero, as textToMove leaves them.
  Move move = e.move;
  // Only the low four bits of the signed code are kept: -6 is stored as 10. The lowest bit of the
  // move marks Black.
  move |= (static_cast<Move>(piece) & 0xFu) << PieceShift;
  if (piece < 0) move |= 1u;
  if (pos.board[to] != 0) move |= (static_cast<Move>(pos.board[to]) & 0xFu) << CapturedShift;
  if (pos.variant == Variant::Chess960) {
    // Castling is the king taking its own rook on the square of a right.
    const int side = piece > 0 ? White : Black;
    for (const bool kingSide : {true, false}) {
      const int right = castlingRight(side, kingSide);
      // The rook on the target square is the king's own, so the captured field filled in above is
      // cleared again.
      if (piece == (side == White ? WKING : BKING) && (pos.castleRights & (1 << right)) &&
          pos.castlingRook[right] == to && pos.board[to] == (side == White ? WROOK : BROOK))
        move = (move & ~CapturedMask) | (kingSide ? CastleShort : CastleLong) | KingTakesRook;
    }
  } else {
    // Recognised by the king's two squares alone; the castling rights are not consulted.
    if ((piece == WKING && from == E1 && to == G1) || (piece == BKING && from == E8 && to == G8)) move |= CastleShort;
    if ((piece == WKING && from == E1 && to == C1) || (piece == BKING && from == E8 && to == C8)) move |= CastleLong;
  }
  // A pawn that changes file onto an empty square can only be capturing en passant; epSquare is
  // not compared.
  if ((piece == WPAWN || piece == BPAWN) && pos.board[to] == 0 && fileOf(from) != fileOf(to)) move |= EnPassant;
  e.move = move;
  return e;
}

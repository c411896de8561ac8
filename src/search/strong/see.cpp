#include "search/strong/see.h"

#include "board/sliders.h"
#include "board/tables.h"

Bitboard attackersTo(const Position& pos, int square, Bitboard occupied) {
  const Bitboard through = occupied | squareMask[square];
  return ((blackPawnAttacks[square] & pos.WhitePawns) | (whitePawnAttacks[square] & pos.BlackPawns) |
          (knightAttacks[square] & (pos.WhiteKnights | pos.BlackKnights)) |
          (kingAttacks[square] & (pos.WhiteKing | pos.BlackKing)) |
          (rookLookup(through, square) & (pos.WhiteRookQueens | pos.BlackRookQueens)) |
          (bishopLookup(through, square) & (pos.WhiteBishopQueens | pos.BlackBishopQueens))) &
         occupied;
}

namespace {

// The least valuable piece of a set of one colour's attackers: its square and kind.
inline int leastValuable(const Position& pos, Bitboard attackers, int side, int& kind) {
  const bool white = side == White;
  const Bitboard rookQueens = white ? pos.WhiteRookQueens : pos.BlackRookQueens;
  const Bitboard bishopQueens = white ? pos.WhiteBishopQueens : pos.BlackBishopQueens;
  const Bitboard byKind[] = {
      attackers & (white ? pos.WhitePawns : pos.BlackPawns),
      attackers & (white ? pos.WhiteKnights : pos.BlackKnights),
      attackers & bishopQueens & ~rookQueens,
      attackers & rookQueens & ~bishopQueens,
      attackers & rookQueens & bishopQueens,
      attackers & (white ? pos.WhiteKing : pos.BlackKing),
  };
  constexpr int kinds[] = {WPAWN, WKNIGHT, WBISHOP, WROOK, WQUEEN, WKING};
  for (int i = 0; i < 6; ++i)
    if (byKind[i]) {
      kind = kinds[i];
      return lowestBit(byKind[i]);
    }
  return NoSquare;
}

}  // namespace

bool exchangeAtLeast(const Position& pos, Move move, int threshold) {
  // Step 1. The first capture, promotion included. A Chess960 castling is
  // no capture, and its king never lands where it is attacked.
  if (move & KingTakesRook) return threshold <= 0;
  const int from = moveFrom(move), to = moveTo(move);
  const int mover = moveSide(move);
  Bitboard occupied = (pos.WhitePieces | pos.BlackPieces) & squareClearMask[from];
  int gain = SeeValue[capturedKind(move)];
  int onSquare = pieceKind(movePiece(move));
  if (movePromotion(move) != PromotionNone) {
    gain += SeeValue[movePromotion(move)] - SeeValue[WPAWN];
    onSquare = movePromotion(move);
  }
  if (move & EnPassant) occupied &= squareClearMask[mover == White ? to - 8 : to + 8];

  // Step 2. Replies in turn, least valuable attacker first, each side free
  // to stop. The mover's goal is to end at the threshold or above, the other
  // side's to end below it (one centipawn below: `reached` as 0 or 1 in the
  // tests). `balance` is how far past its goal the side to take next would
  // be if it took the piece on the square and kept it. When even that falls
  // short, the exchange ends with the last capture standing. A side whose
  // turn comes is short of its goal (else the exchange would have ended),
  // so it takes whenever it can, and the captures follow the same sequence
  // as a full evaluation of the exchange.
  int balance = gain - threshold;  // the mover, nothing taken back
  if (balance < 0) return false;
  balance = SeeValue[onSquare] - balance;  // the other side, taking the mover's piece
  if (balance <= 0) return true;
  // A pawn of the other side that takes first, the least valuable attacker
  // there is, and still leaves the mover short ends the exchange before any
  // slider is looked up.
  const Bitboard pawnReplies =
      (mover == White ? whitePawnAttacks[to] & pos.BlackPawns : blackPawnAttacks[to] & pos.WhitePawns) & occupied;
  if (pawnReplies && SeeValue[WPAWN] - balance < 0) return false;

  // Sliders behind a piece that has captured join in, as the occupancy
  // loses it: only along the line from the target through that piece, so
  // only sliders of that line's kind are looked up again.
  const Bitboard rookQueens = pos.WhiteRookQueens | pos.BlackRookQueens;
  const Bitboard bishopQueens = pos.WhiteBishopQueens | pos.BlackBishopQueens;
  Bitboard attackers = attackersTo(pos, to, occupied);
  int side = mover ^ 1;
  bool reached = true;  // whether the mover reaches the threshold as things stand
  for (;;) {
    const Bitboard own = attackers & (side == White ? pos.WhitePieces : pos.BlackPieces);
    if (!own) break;
    int kind = 0;
    const int square = leastValuable(pos, own, side, kind);
    // A king may capture only onto a square the other side no longer attacks.
    if (kind == WKING && (attackers & ~own)) break;
    reached = !reached;
    // The side after this one, taking this piece and keeping it.
    balance = SeeValue[kind] - balance;
    if (balance < static_cast<int>(reached)) break;
    occupied &= squareClearMask[square];
    const Bitboard through = occupied | squareMask[to];
    if (kind != WKNIGHT && kind != WROOK) attackers |= bishopLookup(through, to) & bishopQueens;
    if (kind == WROOK || kind == WQUEEN || kind == WKING) attackers |= rookLookup(through, to) & rookQueens;
    attackers &= occupied;
    side ^= 1;
  }
  return reached;
}

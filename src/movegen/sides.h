#pragma once
// What the generators share: a colour's view of the position, writing an
// entry, and castling (listed only when the king's squares are not attacked;
// in standard chess a rights bit stands for the rook on its corner, in
// Chess960 for the rook on the square castlingRook names).

#include "board/attacks.h"
#include "board/move.h"
#include "board/tables.h"

template <int Side>
struct Sides {
  static constexpr int Sign = Side == White ? 1 : -1;  // of the side's piece codes
  static constexpr int Enemy = Side == White ? Black : White;
  static constexpr int Up = Side == White ? 8 : -8;
  static constexpr Bitboard PromotingRank = Side == White ? Rank7 : Rank2;  // promote with the next step
  static constexpr Bitboard LastRank = Side == White ? Rank8 : Rank1;       // no step forward at all
  static constexpr Bitboard DoubleStepRank = Side == White ? Rank2 : Rank7;

  static Bitboard own(const Position& p) { return Side == White ? p.WhitePieces : p.BlackPieces; }
  static Bitboard enemy(const Position& p) { return Side == White ? p.BlackPieces : p.WhitePieces; }
  static Bitboard pawns(const Position& p) { return Side == White ? p.WhitePawns : p.BlackPawns; }
  static Bitboard knights(const Position& p) { return Side == White ? p.WhiteKnights : p.BlackKnights; }
  static Bitboard king(const Position& p) { return Side == White ? p.WhiteKing : p.BlackKing; }
  static Bitboard enemyKing(const Position& p) { return Side == White ? p.BlackKing : p.WhiteKing; }
  static Bitboard rookQueens(const Position& p) { return Side == White ? p.WhiteRookQueens : p.BlackRookQueens; }
  static Bitboard bishopQueens(const Position& p) { return Side == White ? p.WhiteBishopQueens : p.BlackBishopQueens; }
  static Bitboard up(Bitboard b, int n) { return Side == White ? b << n : b >> n; }
};

// Every generated entry starts unscored.
inline MoveEntry* addEntry(MoveEntry* out, Move move) {
  *out = {move, BlankEntry.scoreWord};
  return out + 1;
}

// The king capture: the side to move can take the enemy king on `to`.
template <int Side>
inline MoveEntry* addKingCapture(MoveEntry* out, int from, int to, int piece, bool& kingCaptureFound) {
  kingCaptureFound = true;
  return addEntry(out, encodeMove(Side, from, to, piece, -Sides<Side>::Sign * WKING));
}

// The squares from a to b on one rank, both included.
inline Bitboard rankSpan(int a, int b) {
  const int low = a < b ? a : b, high = a < b ? b : a;
  return (squareMask[high] << 1) - squareMask[low];  // high = h8: the shift gives 0, the rest wraps
}

// Chess960 castling, short then long, the king on `from`: each right's rook
// stands on castlingRook (a right is lost when it leaves), every square
// that king or rook crosses or lands on is empty but for the two of them,
// and no square of the king's way, its start and its castled square
// included, is attacked. The castled square is attacked only once the
// rook has left (an enemy slider behind a rook on the b-file, say); the
// king capture or legality trial after the move finds that, as for any
// king move.
template <int Side>
MoveEntry* addChess960Castling(const Position& pos, MoveEntry* out, int from) {
  constexpr int enemy = Sides<Side>::Enemy;
  constexpr int king = Sides<Side>::Sign * WKING;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  for (const bool kingSide : {true, false}) {
    const int right = castlingRight(Side, kingSide);
    if (!(pos.castleRights & (1 << right))) continue;
    const int rook = pos.castlingRook[right];
    const int kingTo = castledKingSquare(Side, kingSide), rookTo = castledRookSquare(Side, kingSide);
    const Bitboard kingWay = rankSpan(from, kingTo);
    if (occupied & (kingWay | rankSpan(rook, rookTo)) & ~(squareMask[from] | squareMask[rook])) continue;
    bool attacked = false;
    for (Bitboard way = kingWay; way && !attacked; way = clearLowest(way))
      attacked = isAttacked(pos, lowestBit(way), enemy);
    if (!attacked)
      out =
          addEntry(out, encodeMove(Side, from, rook, king, 0) | (kingSide ? CastleShort : CastleLong) | KingTakesRook);
  }
  return out;
}

// King-side castling first, then queen-side; the king stands on `from`.
template <int Side>
MoveEntry* addCastlingMoves(const Position& pos, MoveEntry* out, int from) {
  if (pos.variant == Variant::Chess960) [[unlikely]]
    return addChess960Castling<Side>(pos, out, from);
  constexpr int enemy = Sides<Side>::Enemy;
  constexpr int base = Side == White ? A1 : A8;
  constexpr int king = Sides<Side>::Sign * WKING;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  if ((pos.castleRights & (Side == White ? WhiteShort : BlackShort)) &&
      !(occupied & (squareMask[base + 5] | squareMask[base + 6])) && !isAttacked(pos, base + 4, enemy) &&
      !isAttacked(pos, base + 5, enemy) && !isAttacked(pos, base + 6, enemy))
    out = addEntry(out, encodeMove(Side, from, base + 6, king, 0) | CastleShort);
  if ((pos.castleRights & (Side == White ? WhiteLong : BlackLong)) &&
      !(occupied & (squareMask[base + 1] | squareMask[base + 2] | squareMask[base + 3])) &&
      !isAttacked(pos, base + 4, enemy) && !isAttacked(pos, base + 3, enemy) && !isAttacked(pos, base + 2, enemy))
    out = addEntry(out, encodeMove(Side, from, base + 2, king, 0) | CastleLong);
  return out;
}

// En passant onto the position's epSquare: the candidate at distance 7 from
// the target first. The victim is not looked for; only a double step sets it.
template <int Side>
MoveEntry* addEnPassant(const Position& pos, MoveEntry* out) {
  const int ep = pos.epSquare;
  if (ep == 0) return out;
  constexpr int pawn = Sides<Side>::Sign * WPAWN;
  const int near = Side == White ? ep - 7 : ep + 7;
  const int far = Side == White ? ep - 9 : ep + 9;
  const bool nearOk = Side == White ? fileOf(ep) != 7 : fileOf(ep) != 0;
  const bool farOk = Side == White ? fileOf(ep) != 0 : fileOf(ep) != 7;
  if (nearOk && near >= 0 && near < 64 && pos.board[near] == pawn)
    out = addEntry(out, encodeMove(Side, near, ep, pawn, -pawn) | EnPassant);
  if (farOk && far >= 0 && far < 64 && pos.board[far] == pawn)
    out = addEntry(out, encodeMove(Side, far, ep, pawn, -pawn) | EnPassant);
  return out;
}

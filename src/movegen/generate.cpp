#include "movegen/generate.h"

#include "board/attacks.h"
#include "board/sliders.h"
#include "board/tables.h"

namespace {

// Colour-dependent parts of generation.
template <int Side>
struct Sides {
  static constexpr int Sign = Side == White ? 1 : -1;
  static constexpr int Up = Side == White ? 8 : -8;
  static Bitboard own(const Position& p) { return Side == White ? p.WhitePieces : p.BlackPieces; }
  static Bitboard enemy(const Position& p) { return Side == White ? p.BlackPieces : p.WhitePieces; }
  static Bitboard pawns(const Position& p) { return Side == White ? p.WhitePawns : p.BlackPawns; }
  static Bitboard knights(const Position& p) { return Side == White ? p.WhiteKnights : p.BlackKnights; }
  static Bitboard king(const Position& p) { return Side == White ? p.WhiteKing : p.BlackKing; }
  static Bitboard enemyKing(const Position& p) { return Side == White ? p.BlackKing : p.WhiteKing; }
  static Bitboard rookQueens(const Position& p) { return Side == White ? p.WhiteRookQueens : p.BlackRookQueens; }
  static Bitboard bishopQueens(const Position& p) {
    return Side == White ? p.WhiteBishopQueens : p.BlackBishopQueens;
  }
  static Bitboard up(Bitboard b, int n) { return Side == White ? b << n : b >> n; }
};

inline MoveEntry* add(MoveEntry* out, Move move) {
  *out = {move, BlankEntry.scoreWord};
  return out + 1;
}

template <int Side>
inline Move word(int from, int to, int piece, int captured) {
  return encodeMove(Side, from, to, piece, captured);
}

template <int Side>
inline MoveEntry* kingCapture(MoveEntry* out, int from, int to, int piece) {
  kingCaptureFound = 1;
  return add(out, word<Side>(from, to, piece, -Sides<Side>::Sign * WKING));
}

template <int Side>
MoveEntry* pawnMoves(const Position& pos, MoveEntry* out) {
  using S = Sides<Side>;
  const int pawn = S::Sign * WPAWN;
  const Bitboard pawns = S::pawns(pos);
  const Bitboard enemy = S::enemy(pos);
  const Bitboard empty = ~(pos.WhitePieces | pos.BlackPieces);
  const Bitboard promotionRank = Side == White ? Rank8 : Rank1;

  // The enemy king stands where one of our pawns attacks.
  const int enemyKingSquare = Side == White ? pos.blackKingSquare : pos.whiteKingSquare;
  const Bitboard kingAttackers =
      (Side == White ? blackPawnAttacks : whitePawnAttacks)[enemyKingSquare] & pawns;
  if (kingAttackers) return kingCapture<Side>(out, lowestBit(kingAttackers), enemyKingSquare, pawn);

  // Captures towards the a-file, then towards the h-file; both shifts are
  // 7 and 9 squares forward for White, 9 and 7 backward for Black.
  constexpr int towardsA = Side == White ? 7 : 9;
  constexpr int towardsH = Side == White ? 9 : 7;
  for (int direction = 0; direction < 2; ++direction) {
    const int shift = direction == 0 ? towardsA : towardsH;
    const Bitboard movers = pawns & (direction == 0 ? ~FileA : ~FileH);
    for (Bitboard targets = S::up(movers, shift) & enemy; targets; targets = clearLowest(targets)) {
      const int to = lowestBit(targets);
      const int from = to - S::Sign * shift;
      Move m = word<Side>(from, to, pawn, pos.board[to]);
      if (squareMask[to] & promotionRank) m |= PromoteQueen;
      out = add(out, m);
    }
  }

  // En passant: the candidate at distance 7 from the target first.
  if (const int ep = pos.epSquare) {
    const int near = Side == White ? ep - 7 : ep + 7;
    const int far = Side == White ? ep - 9 : ep + 9;
    const bool nearOk = Side == White ? fileOf(ep) != 7 : fileOf(ep) != 0;
    const bool farOk = Side == White ? fileOf(ep) != 0 : fileOf(ep) != 7;
    if (nearOk && near >= 0 && near < 64 && pos.board[near] == pawn)
      out = add(out, word<Side>(near, ep, pawn, -pawn) | EnPassant);
    if (farOk && far >= 0 && far < 64 && pos.board[far] == pawn)
      out = add(out, word<Side>(far, ep, pawn, -pawn) | EnPassant);
  }

  // Double pushes, then single pushes.
  const Bitboard single = S::up(pawns, 8) & empty;
  const Bitboard doubles = S::up(single & (Side == White ? Rank3 : Rank6), 8) & empty;
  for (Bitboard targets = doubles; targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    out = add(out, word<Side>(to - 2 * S::Up, to, pawn, 0));
  }
  for (Bitboard targets = single; targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    Move m = word<Side>(to - S::Up, to, pawn, 0);
    if (squareMask[to] & promotionRank) m |= PromoteQueen;
    out = add(out, m);
  }
  return out;
}

// Moves of one piece to the targets in `attacks` not held by its own side, or
// the king capture if the enemy king is among them.
template <int Side>
inline MoveEntry* pieceMoves(const Position& pos, MoveEntry* out, int from, int piece, Bitboard attacks) {
  using S = Sides<Side>;
  if (const Bitboard king = attacks & S::enemyKing(pos)) return kingCapture<Side>(out, from, lowestBit(king), piece);
  for (Bitboard targets = attacks & ~S::own(pos); targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    out = add(out, word<Side>(from, to, piece, pos.board[to]));
  }
  return out;
}

template <int Side>
MoveEntry* castlingMoves(const Position& pos, MoveEntry* out, int from) {
  constexpr int enemy = Side == White ? Black : White;
  constexpr int base = Side == White ? A1 : A8;
  constexpr int king = Side == White ? WKING : BKING;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  if ((pos.castleRights & (Side == White ? WhiteShort : BlackShort)) &&
      !(occupied & (squareMask[base + 5] | squareMask[base + 6])) && !isAttacked(pos, base + 4, enemy) &&
      !isAttacked(pos, base + 5, enemy) && !isAttacked(pos, base + 6, enemy))
    out = add(out, word<Side>(from, base + 6, king, 0) | CastleShort);
  if ((pos.castleRights & (Side == White ? WhiteLong : BlackLong)) &&
      !(occupied & (squareMask[base + 1] | squareMask[base + 2] | squareMask[base + 3])) &&
      !isAttacked(pos, base + 4, enemy) && !isAttacked(pos, base + 3, enemy) && !isAttacked(pos, base + 2, enemy))
    out = add(out, word<Side>(from, base + 2, king, 0) | CastleLong);
  return out;
}

template <int Side>
MoveEntry* generate(const Position& pos, MoveEntry* out) {
  using S = Sides<Side>;
  kingCaptureFound = 0;

  out = pawnMoves<Side>(pos, out);
  if (kingCaptureFound) return out;

  for (Bitboard knights = S::knights(pos); knights; knights = clearLowest(knights)) {
    const int from = lowestBit(knights);
    out = pieceMoves<Side>(pos, out, from, S::Sign * WKNIGHT, knightAttacks[from]);
    if (kingCaptureFound) return out;
  }

  if (const Bitboard king = S::king(pos)) {
    const int from = lowestBit(king);
    out = pieceMoves<Side>(pos, out, from, S::Sign * WKING, kingAttacks[from]);
    if (kingCaptureFound) return out;
    out = castlingMoves<Side>(pos, out, from);
  }

  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  for (Bitboard sliders = S::rookQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    out = pieceMoves<Side>(pos, out, from, pos.board[from], rookLookup(occupied, from));
    if (kingCaptureFound) return out;
  }
  for (Bitboard sliders = S::bishopQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    out = pieceMoves<Side>(pos, out, from, pos.board[from], bishopLookup(occupied, from));
    if (kingCaptureFound) return out;
  }
  return out;
}

}  // namespace

MoveEntry* generateWhiteMoves(const Position& pos, MoveEntry* first) { return generate<White>(pos, first); }

MoveEntry* generateBlackMoves(const Position& pos, MoveEntry* first) { return generate<Black>(pos, first); }

MoveEntry* generateMoves(const Position& pos, MoveEntry* first) {
  return pos.sideToMove == Black ? generate<Black>(pos, first) : generate<White>(pos, first);
}

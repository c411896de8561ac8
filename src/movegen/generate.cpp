/*
 * Walks one side's bitboards and writes coded moves through an output pointer that each helper
 * takes and returns advanced. The side is a template argument, so one body serves both colours.
 * The king-capture flag is passed down by reference, and generate tests it after each piece so
 * that it can stop at once. The generators do not check for room, so the caller's buffer must hold
 * the whole list; addUnderPromotions, run on a finished list, does respect a limit.
 */
#include "movegen/generate.h"

#include "board/sliders.h"
#include "movegen/sides.h"

namespace {

template <int Side>
MoveEntry* pawnMoves(const Position& pos, MoveEntry* out, bool& kingCaptureFound) {
  using S = Sides<Side>;
  const int pawn = S::Sign * WPAWN;
  const Bitboard pawns = S::pawns(pos);
  const Bitboard enemy = S::enemy(pos);
  const Bitboard empty = ~(pos.WhitePieces | pos.BlackPieces);

  // The enemy king stands where one of our pawns attacks.
  const int enemyKingSquare = Side == White ? pos.blackKingSquare : pos.whiteKingSquare;
  // Pawn attacks are looked up backwards: our pawns that hit the king stand where an enemy pawn on
  // the king's square would attack. With a black king on e5 those are d4 and f4.
  const Bitboard kingAttackers = (Side == White ? blackPawnAttacks : whitePawnAttacks)[enemyKingSquare] & pawns;
  if (kingAttackers)
    return addKingCapture<Side>(out, lowestBit(kingAttackers), enemyKingSquare, pawn, kingCaptureFound);

  // Captures towards the a-file, then towards the h-file; both shifts are
  // 7 and 9 squares forward for White, 9 and 7 backward for Black.
  constexpr int towardsA = Side == White ? 7 : 9;
  constexpr int towardsH = Side == White ? 9 : 7;
  for (int direction = 0; direction < 2; ++direction) {
    const int shift = direction == 0 ? towardsA : towardsH;
    // Without the file mask a capture would wrap round the board edge: a white pawn on a4 (24)
    // shifted by 7 would land on h4 (31).
    const Bitboard movers = pawns & (direction == 0 ? ~FileA : ~FileH);
    for (Bitboard targets = S::up(movers, shift) & enemy; targets; targets = clearLowest(targets)) {
      const int to = lowestBit(targets);
      // Undoes the shift: a black pawn taking from e5 (36) on d4 (27) gives 27 + 9 = 36.
      const int from = to - S::Sign * shift;
      Move m = encodeMove(Side, from, to, pawn, pos.board[to]);
      if (squareMask[to] & S::LastRank) m |= promotionField(PromotionQueen);
      out = addEntry(out, m);
    }
  }

  out = addEnPassant<Side>(pos, out);

  // Double pushes, then single pushes.
  const Bitboard single = S::up(pawns, 8) & empty;
  // Built from the single pushes, so the square jumped over is known to be empty, and only a pawn
  // from its starting rank can have reached this rank in one step.
  const Bitboard doubles = S::up(single & (Side == White ? Rank3 : Rank6), 8) & empty;
  for (Bitboard targets = doubles; targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    out = addEntry(out, encodeMove(Side, to - 2 * S::Up, to, pawn, 0));
  }
  for (Bitboard targets = single; targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    Move m = encodeMove(Side, to - S::Up, to, pawn, 0);
    if (squareMask[to] & S::LastRank) m |= promotionField(PromotionQueen);
    out = addEntry(out, m);
  }
  return out;
}

// Moves of one piece to the targets in `attacks` not held by its own side, or
// the king capture if the enemy king is among them.
template <int Side>
inline MoveEntry* pieceMoves(const Position& pos, MoveEntry* out, int from, int piece, Bitboard attacks,
                             bool& kingCaptureFound) {
  using S = Sides<Side>;
  // Must come before the loop, which would otherwise list the king as an ordinary capture.
  if (const Bitboard king = attacks & S::enemyKing(pos))
    return addKingCapture<Side>(out, from, lowestBit(king), piece, kingCaptureFound);
  for (Bitboard targets = attacks & ~S::own(pos); targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    out = addEntry(out, encodeMove(Side, from, to, piece, pos.board[to]));
  }
  return out;
}

template <int Side>
GeneratedMoves generate(const Position& pos, MoveEntry* out) {
  using S = Sides<Side>;
  bool kingCaptureFound = false;

  out = pawnMoves<Side>(pos, out, kingCaptureFound);
  // Entries written before the king capture stay in the list.
  if (kingCaptureFound) return {out, true};

  for (Bitboard knights = S::knights(pos); knights; knights = clearLowest(knights)) {
    const int from = lowestBit(knights);
    out = pieceMoves<Side>(pos, out, from, S::Sign * WKNIGHT, knightAttacks[from], kingCaptureFound);
    if (kingCaptureFound) return {out, true};
  }

  // The test keeps lowestBit from being called on an empty board.
  if (const Bitboard king = S::king(pos)) {
    const int from = lowestBit(king);
    out = pieceMoves<Side>(pos, out, from, S::Sign * WKING, kingAttacks[from], kingCaptureFound);
    if (kingCaptureFound) return {out, true};
    out = addCastlingMoves<Side>(pos, out, from);
  }

  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  for (Bitboard sliders = S::rookQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    // The piece code comes from the board because the set mixes rooks and queens; a queen is
    // visited again in the diagonal loop for her other moves.
    out = pieceMoves<Side>(pos, out, from, pos.board[from], rookLookup(occupied, from), kingCaptureFound);
    if (kingCaptureFound) return {out, true};
  }
  for (Bitboard sliders = S::bishopQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    out = pieceMoves<Side>(pos, out, from, pos.board[from], bishopLookup(occupied, from), kingCaptureFound);
    if (kingCaptureFound) return {out, true};
  }
  return {out, false};
}

}  // namespace

GeneratedMoves generateWhiteMoves(const Position& pos, MoveEntry* first) { return generate<White>(pos, first); }

GeneratedMoves generateBlackMoves(const Position& pos, MoveEntry* first) { return generate<Black>(pos, first); }

GeneratedMoves generateMoves(const Position& pos, MoveEntry* first) {
  return pos.sideToMove == Black ? generate<Black>(pos, first) : generate<White>(pos, first);
}

MoveEntry* addUnderPromotions(MoveEntry* first, MoveEntry* end, const MoveEntry* limit) {
  MoveEntry* out = end;
  // A promotion gets all three entries or none: with five slots free, the first takes three and
  // the loop stops. `end` stays fixed, so appended moves are not scanned.
  for (const MoveEntry* e = first; e != end && limit - out >= 3; ++e) {
    if (movePromotion(e->move) != PromotionQueen) continue;
    // The queen's bits must be cleared first, or the next kind would be merged into them.
    const Move base = e->move & ~PromotionMask;
    for (const int kind : {PromotionRook, PromotionBishop, PromotionKnight})
      *out++ = {base | promotionField(kind), e->scoreWord};
  }
  return out;
}

/*
 * Builds pseudo-legal move lists by turning attack bitboards into entries appended at `out`, which
 * each helper returns advanced. The two public functions choose a template instance by the side to
 * move, so colour is a compile-time constant inside. The first list masks each piece's attacks
 * with the enemy set through captures; the second masks them with the empty squares, mostly
 * through quietSteps. A shared flag reports a king capture, and tactical must test it after each
 * captures call to end the list there.
 */
#include "movegen/tactical.h"

#include "board/sliders.h"
#include "movegen/sides.h"

namespace {

// Captures of one piece, each with `marks` (a pawn's promotion); the king
// capture, which has none, ends generation.
template <int Side>
inline MoveEntry* captures(const Position& pos, MoveEntry* out, int from, int piece, Bitboard attacks,
                           bool& kingCaptureFound, Move marks = 0) {
  using C = Sides<Side>;
  // Tested before the other targets, so a piece that attacks the king adds no ordinary captures.
  // The flag goes by reference to addKingCapture; the loop below never touches it.
  if (const Bitboard king = attacks & C::enemyKing(pos))
    return addKingCapture<Side>(out, from, lowestBit(king), piece, kingCaptureFound);
  for (Bitboard targets = attacks & C::enemy(pos); targets; targets = clearLowest(targets)) {
    const int to = lowestBit(targets);
    // The captured code is read from the board array, which must therefore agree with the
    // bitboards. Zero `marks` leave the move unchanged.
    out = addEntry(out, encodeMove(Side, from, to, piece, pos.board[to]) | marks);
  }
  return out;
}

template <int Side>
GeneratedMoves tactical(const Position& pos, MoveEntry* out) {
  using C = Sides<Side>;
  const int pawn = C::Sign * WPAWN;
  bool kingCaptureFound = false;

  for (Bitboard knights = C::knights(pos); knights; knights = clearLowest(knights)) {
    const int from = lowestBit(knights);
    out = captures<Side>(pos, out, from, C::Sign * WKNIGHT, knightAttacks[from], kingCaptureFound);
    // Without this return the loops below would go on appending entries after the king capture.
    if (kingCaptureFound) return {out, true};
  }

  // Only the pawns with an enemy piece on a square they attack take part:
  // the others would add nothing.
  const Bitboard* pawnAttacks = Side == White ? whitePawnAttacks : blackPawnAttacks;
  const Bitboard enemy = C::enemy(pos);
  // Shifts the enemy set backwards along the pawn's two capture directions. For White, an enemy on
  // d5 (35) gives e4 (35 - 7 = 28) and c4 (35 - 9 = 26). The file masks stop wrapping: h5 (39)
  // shifted by 7 would land on a5 (32).
  const Bitboard capturers = Side == White ? ((enemy & ~FileH) >> 7) | ((enemy & ~FileA) >> 9)
                                           : ((enemy & ~FileH) << 9) | ((enemy & ~FileA) << 7);
  for (Bitboard pawns = C::pawns(pos) & capturers; pawns; pawns = clearLowest(pawns)) {
    const int from = lowestBit(pawns);
    // Any move from this rank ends on the last rank, so the from-square alone decides. Only the
    // queen promotion is listed.
    const Move promotion = (squareMask[from] & C::PromotingRank) ? promotionField(PromotionQueen) : 0;
    out = captures<Side>(pos, out, from, pawn, pawnAttacks[from], kingCaptureFound, promotion);
    if (kingCaptureFound) return {out, true};
  }
  // The target square of an en-passant capture is empty, so the enemy mask above cannot find it.
  // The captured piece is a pawn, so no king-capture test follows.
  out = addEnPassant<Side>(pos, out);

  // The king set may be empty, and then lowestBit is not called on it.
  if (const Bitboard king = C::king(pos)) {
    const int from = lowestBit(king);
    out = captures<Side>(pos, out, from, C::Sign * WKING, kingAttacks[from], kingCaptureFound);
    if (kingCaptureFound) return {out, true};
  }

  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  // A slider is looked up only when an enemy piece shares one of its lines.
  for (Bitboard sliders = C::rookQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    if (!(rookLines[from] & enemy)) continue;
    // The set mixes rooks and queens, so the piece code comes from the board.
    out = captures<Side>(pos, out, from, pos.board[from], rookLookup(occupied, from), kingCaptureFound);
    if (kingCaptureFound) return {out, true};
  }
  // Queens come round a second time, now for their diagonals; the two loops cover different
  // directions, so no capture is listed twice.
  for (Bitboard sliders = C::bishopQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    if (!(bishopLines[from] & enemy)) continue;
    out = captures<Side>(pos, out, from, pos.board[from], bishopLookup(occupied, from), kingCaptureFound);
    if (kingCaptureFound) return {out, true};
  }

  // Pushes only: captures by these same pawns were added in the pawn loop above.
  for (Bitboard pawns = C::pawns(pos) & C::PromotingRank; pawns; pawns = clearLowest(pawns)) {
    const int from = lowestBit(pawns);
    if (pos.board[from + C::Up] == 0)
      out = addEntry(out, encodeMove(Side, from, from + C::Up, pawn, 0) | promotionField(PromotionQueen));
  }
  return {out, false};
}

// `targets` must already be limited to empty squares, because the captured field is written as 0.
template <int Side>
inline MoveEntry* quietSteps(MoveEntry* out, int from, int piece, Bitboard targets) {
  for (; targets; targets = clearLowest(targets))
    out = addEntry(out, encodeMove(Side, from, lowestBit(targets), piece, 0));
  return out;
}

template <int Side>
MoveEntry* quiet(const Position& pos, MoveEntry* out) {
  using C = Sides<Side>;
  const int pawn = C::Sign * WPAWN;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  const Bitboard empty = ~occupied;

  // Pawns one step from promotion are left to tactical. Pawns on the last rank are excluded
  // because the square ahead of them lies outside the board array.
  for (Bitboard pawns = C::pawns(pos) & ~(C::PromotingRank | C::LastRank); pawns; pawns = clearLowest(pawns)) {
    const int from = lowestBit(pawns);
    if (pos.board[from + C::Up] != 0) continue;
    // The square directly ahead is known to be empty here, so only the far square still needs
    // testing.
    if ((squareMask[from] & C::DoubleStepRank) && pos.board[from + 2 * C::Up] == 0)
      out = addEntry(out, encodeMove(Side, from, from + 2 * C::Up, pawn, 0));
    out = addEntry(out, encodeMove(Side, from, from + C::Up, pawn, 0));
  }

  for (Bitboard knights = C::knights(pos); knights; knights = clearLowest(knights)) {
    const int from = lowestBit(knights);
    out = quietSteps<Side>(out, from, C::Sign * WKNIGHT, knightAttacks[from] & empty);
  }

  if (const Bitboard king = C::king(pos)) {
    const int from = lowestBit(king);
    for (Bitboard targets = kingAttacks[from] & empty; targets; targets = clearLowest(targets)) {
      const int to = lowestBit(targets);
      // Only king steps are tested for attack in this function; the other pieces' moves are added
      // without asking whether they expose the king.
      if (!isAttacked(pos, to, C::Enemy)) out = addEntry(out, encodeMove(Side, from, to, C::Sign * WKING, 0));
    }
    out = addCastlingMoves<Side>(pos, out, from);
  }

  for (Bitboard sliders = C::rookQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    out = quietSteps<Side>(out, from, pos.board[from], rookLookup(occupied, from) & empty);
  }
  for (Bitboard sliders = C::bishopQueens(pos); sliders; sliders = clearLowest(sliders)) {
    const int from = lowestBit(sliders);
    out = quietSteps<Side>(out, from, pos.board[from], bishopLookup(occupied, from) & empty);
  }
  return out;
}

}  // namespace

// Every value other than White selects the Black instance.
GeneratedMoves generateTactical(const Position& pos, MoveEntry* first) {
  return pos.sideToMove != White ? tactical<Black>(pos, first) : tactical<White>(pos, first);
}

MoveEntry* generateQuiet(const Position& pos, MoveEntry* first) {
  return pos.sideToMove != White ? quiet<Black>(pos, first) : quiet<White>(pos, first);
}

#include "board/makemove.h"

#include <array>

#include "board/material.h"
#include "board/tables.h"
#include "board/validate.h"

namespace {

// The bitboards holding each piece code, by the code's 4-bit field in the
// move word (a negative code n at 16 + n): a queen stands in both slider
// sets, every other piece names its one set twice with `second` 0, so that
// a move flipping the piece's squares in `first` and the squares masked
// with `second` in the second set flips them once. The empty code and the
// field values that are no piece name none and are never looked up.
struct PieceSets {
  Bitboard Position::*first;
  Bitboard Position::*alsoIn;
  Bitboard second;  // all ones for a queen, else 0
};
constexpr Bitboard Queen = ~0ull;
constexpr PieceSets pieceSets[16] = {
    {nullptr, nullptr, 0},
    {&Position::WhiteKing, &Position::WhiteKing, 0},
    {&Position::WhiteRookQueens, &Position::WhiteBishopQueens, Queen},
    {&Position::WhiteRookQueens, &Position::WhiteRookQueens, 0},
    {&Position::WhiteBishopQueens, &Position::WhiteBishopQueens, 0},
    {&Position::WhiteKnights, &Position::WhiteKnights, 0},
    {&Position::WhitePawns, &Position::WhitePawns, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {nullptr, nullptr, 0},
    {&Position::BlackPawns, &Position::BlackPawns, 0},
    {&Position::BlackKnights, &Position::BlackKnights, 0},
    {&Position::BlackBishopQueens, &Position::BlackBishopQueens, 0},
    {&Position::BlackRookQueens, &Position::BlackRookQueens, 0},
    {&Position::BlackRookQueens, &Position::BlackBishopQueens, Queen},
    {&Position::BlackKing, &Position::BlackKing, 0},
};
constexpr const PieceSets& setsOf(int code) { return pieceSets[code & 0xF]; }

// The castling rights kept by a move that starts or ends on a square: a move
// from the king's square is the king's (a right stands for the king at home),
// one from or to a corner moves or takes the rook the right stands for.
constexpr std::array<std::uint8_t, 64> buildKeptRights() {
  std::array<std::uint8_t, 64> t{};
  t.fill(0xFF);
  t[E1] = static_cast<std::uint8_t>(~(WhiteShort | WhiteLong));
  t[E8] = static_cast<std::uint8_t>(~(BlackShort | BlackLong));
  t[A1] = static_cast<std::uint8_t>(~WhiteLong);
  t[H1] = static_cast<std::uint8_t>(~WhiteShort);
  t[A8] = static_cast<std::uint8_t>(~BlackLong);
  t[H8] = static_cast<std::uint8_t>(~BlackShort);
  return t;
}
constexpr std::array<std::uint8_t, 64> keptRights = buildKeptRights();

// The same in Chess960, where the rights name their rooks' squares: a move
// from a king's square is that king's, one from or to a right's rook square
// moves or takes that rook. (A right not held may name any square; clearing
// it again does no harm.)
inline std::uint8_t keptChess960Rights(const Position& pos, int from, int to) {
  unsigned lost = 0;
  for (int right = 0; right < CastlingRightCount; ++right)
    if (pos.castlingRook[right] == from || pos.castlingRook[right] == to) lost |= 1u << right;
  if (from == pos.whiteKingSquare) lost |= WhiteShort | WhiteLong;
  if (from == pos.blackKingSquare) lost |= BlackShort | BlackLong;
  return static_cast<std::uint8_t>(~lost);
}

inline void shiftPiece(Bitboard& set, Bitboard fromBit, Bitboard toBit) { set = (set & ~fromBit) | toBit; }

// The square value of a piece code (or its field) on a square as squareScore
// counts it: White's pieces add theirs, Black's take theirs away.
inline int squareValue(int code, int square) { return squareScoreByField[code & 0xF][square]; }

// A promoting pawn of `Side`, already moved to `to` as a pawn, becomes `kind`.
template <int Side>
inline void promote(Position& pos, int to, int kind) {
  constexpr bool white = Side == White;
  const Bitboard toBit = squareMask[to];
  const int code = white ? kind : -kind, pawn = white ? WPAWN : BPAWN;
  (white ? pos.WhitePawns : pos.BlackPawns) &= ~toBit;
  pos.*setsOf(code).first |= toBit;
  pos.*setsOf(code).alsoIn |= toBit;
  pos.board[to] = static_cast<std::int8_t>(code);
  (white ? pos.whiteMaterial : pos.blackMaterial) += KindValue[kind] - PawnValue;
  pos.squareScore += squareValue(code, to) - squareValue(pawn, to);
}

// A Chess960 castling of `Side`, once the general steps have made it as the
// king's move onto its rook's square `rookFrom`: the king is there in its
// set, on the board and in the sums, the rook still in its set. Both go on
// to their castled squares, which may be the squares they stand on or each
// other's.
template <int Side>
inline void finishChess960Castling(Position& pos, int rookFrom, bool kingSide) {
  constexpr bool white = Side == White;
  constexpr int king = white ? WKING : BKING, rook = white ? WROOK : BROOK;
  const int kingTo = castledKingSquare(Side, kingSide), rookTo = castledRookSquare(Side, kingSide);
  Bitboard& kings = white ? pos.WhiteKing : pos.BlackKing;
  Bitboard& rookQueens = white ? pos.WhiteRookQueens : pos.BlackRookQueens;
  kings = squareMask[kingTo];
  shiftPiece(rookQueens, squareMask[rookFrom], squareMask[rookTo]);
  (white ? pos.WhitePieces : pos.BlackPieces) = kings | rookQueens |
                                                (white ? pos.WhiteBishopQueens | pos.WhiteKnights | pos.WhitePawns
                                                       : pos.BlackBishopQueens | pos.BlackKnights | pos.BlackPawns);
  (white ? pos.whiteKingSquare : pos.blackKingSquare) = static_cast<std::uint8_t>(kingTo);
  pos.squareScore += squareValue(king, kingTo) - squareValue(king, rookFrom);
  pos.squareScore += squareValue(rook, rookTo) - squareValue(rook, rookFrom);
  pos.board[rookFrom] = 0;
  pos.board[kingTo] = king;
  pos.board[rookTo] = rook;
}

// The whole move of `Side` on the position by the `Rules`, counters aside
// (the rules differ in the castling rights a move takes away and in where a
// castling rook comes from). Table lookups
// instead of a branch per piece kind: the moving piece's kind is new at every
// node, and a mispredicted jump costs more than the lookups. The colour sets
// change with the piece sets, square by square, so they stay the unions of
// the piece sets.
template <int Side, Variant Rules>
[[gnu::always_inline]] inline void applyFor(Position& pos, Move move) {
  constexpr bool white = Side == White;
  constexpr int rook = white ? WROOK : BROOK;
  Bitboard& own = white ? pos.WhitePieces : pos.BlackPieces;
  Bitboard& enemy = white ? pos.BlackPieces : pos.WhitePieces;
  const int from = moveFrom(move), to = moveTo(move);
  // The piece fields as they stand in the word (see setsOf): compared with
  // the codes' fields, never widened to codes.
  const unsigned piece = (move & PieceMask) >> PieceShift, captured = (move & CapturedMask) >> CapturedShift;
  constexpr unsigned pawn = (white ? WPAWN : BPAWN) & 0xF, king = (white ? WKING : BKING) & 0xF;

  // Step 1. The board: clear before writing, so a null move keeps its piece.
  const std::int8_t code = pos.board[from], target = pos.board[to];
  pos.board[from] = 0;
  pos.board[to] = code;

  // Step 2. The en-passant square, the fifty-move count, the castling rights
  // the two squares take away, the side to move.
  const bool doubleStep = piece == pawn && (white ? to - from : from - to) == 16;
  pos.epSquare = doubleStep ? static_cast<std::uint8_t>((from + to) / 2) : 0;
  pos.fiftyCounter = captured != 0 || piece == pawn ? 0 : pos.fiftyCounter + 1;
  if constexpr (Rules == Variant::Chess960)
    pos.castleRights &= keptChess960Rights(pos, from, to);
  else
    pos.castleRights &= keptRights[from] & keptRights[to];
  pos.sideToMove ^= 1;

  // Step 3. The moving piece, in its sets and its side's aggregate. The piece
  // stands on `from` in its sets and no piece of its side on `to`, so
  // flipping both squares moves it (and a null move leaves it). A king's set
  // is set to its new square outright: a set-up may give a side two kings,
  // and the other one then leaves the set and the aggregate.
  const Bitboard fromBit = squareMask[from], toBit = squareMask[to];
  if (piece == king) {
    Bitboard& kings = white ? pos.WhiteKing : pos.BlackKing;
    if (kings == fromBit) [[likely]] {
      pos.squareScore += squareValue(piece, to) - squareValue(piece, from);
    } else {
      pos.squareScore += squareValue(piece, to);
      for (Bitboard left = kings; left; left &= left - 1) pos.squareScore -= squareValue(piece, lowestBit(left));
    }
    kings = toBit;
    (white ? pos.whiteKingSquare : pos.blackKingSquare) = static_cast<std::uint8_t>(to);
    own = (white ? pos.WhiteBishopQueens | pos.WhiteRookQueens | pos.WhiteKnights | pos.WhitePawns
                 : pos.BlackBishopQueens | pos.BlackRookQueens | pos.BlackKnights | pos.BlackPawns) |
          toBit;
  } else if (piece != 0) {
    const Bitboard fromTo = fromBit ^ toBit;
    const PieceSets& sets = setsOf(piece);
    pos.*sets.first ^= fromTo;
    pos.*sets.alsoIn ^= fromTo & sets.second;
    own ^= fromTo;
    pos.squareScore += squareValue(piece, to) - squareValue(piece, from);
  }

  // Step 4. The captured piece, out of its sets and its side's aggregate. The
  // sums lose what stood on the target square (nothing for en passant).
  if (captured != 0) {
    pos.*setsOf(captured).first &= ~toBit;
    pos.*setsOf(captured).alsoIn &= ~toBit;
    enemy &= ~toBit;
    (white ? pos.blackMaterial : pos.whiteMaterial) -= materialByField[target & 0xF];
    pos.squareScore -= squareValue(target, to);
  }

  // Step 5. The rare parts, behind one test: a promotion, the castling
  // rook, the pawn taken en passant.
  if (move & (PromotionMask | CastleShort | CastleLong | EnPassant)) [[unlikely]] {
    const int kind = movePromotion(move);
    if (piece == pawn && kind >= PromotionQueen && kind <= PromotionKnight) promote<Side>(pos, to, kind);
    if (Rules == Variant::Chess960 && (move & (CastleShort | CastleLong))) {
      finishChess960Castling<Side>(pos, to, (move & CastleShort) != 0);
      pos.castleRights &= static_cast<std::uint8_t>(white ? ~(WhiteShort | WhiteLong) : ~(BlackShort | BlackLong));
      const int bonus = (move & CastleShort) ? ShortCastlingBonus : LongCastlingBonus;
      pos.castlingBonus += white ? bonus : -bonus;
    } else if (move & (CastleShort | CastleLong)) {
      const int corner = (move & CastleShort) ? (white ? H1 : H8) : (white ? A1 : A8);
      const int rookTo = (move & CastleShort) ? corner - 2 : corner + 3;
      const Bitboard cornerBit = squareMask[corner], rookBit = squareMask[rookTo];
      shiftPiece(white ? pos.WhiteRookQueens : pos.BlackRookQueens, cornerBit, rookBit);
      shiftPiece(own, cornerBit, rookBit);
      pos.squareScore += squareValue(rook, rookTo) - squareValue(rook, corner);
      pos.castleRights &= static_cast<std::uint8_t>(white ? ~(WhiteShort | WhiteLong) : ~(BlackShort | BlackLong));
      pos.board[corner] = 0;
      pos.board[rookTo] = rook;
      const int bonus = (move & CastleShort) ? ShortCastlingBonus : LongCastlingBonus;
      pos.castlingBonus += white ? bonus : -bonus;
    }
    if ((move & EnPassant) && to >= 8 && to < 56) {  // a completed text move may claim it anywhere
      const int victim = white ? to - 8 : to + 8;
      Bitboard& enemyPawns = white ? pos.BlackPawns : pos.WhitePawns;
      if (enemyPawns & squareMask[victim]) {
        (white ? pos.blackMaterial : pos.whiteMaterial) -= PawnValue;
        pos.squareScore -= squareValue(white ? BPAWN : WPAWN, victim);
      }
      enemyPawns &= squareClearMask[victim];
      enemy &= squareClearMask[victim];
      pos.board[victim] = 0;
    }
  }
}

// The move of `Side` by the position's rules: a copy of the whole move for
// each, so that standard chess pays one well-predicted test for Chess960.
// Both copies stay inline: a call out of line, even on a path never taken,
// would take registers from the loops of the tree walks that make moves.
template <int Side>
[[gnu::always_inline]] inline void applyByRules(Position& pos, Move move) {
  if (pos.variant == Variant::Chess960) [[unlikely]]
    applyFor<Side, Variant::Chess960>(pos, move);
  else
    applyFor<Side, Variant::Standard>(pos, move);
}

// The mover's colour is the word's side bit.
inline void apply(Position& pos, Move move) {
  if (moveSide(move) == White)
    applyByRules<White>(pos, move);
  else
    applyByRules<Black>(pos, move);
}

// Debug builds check that a sound position stays sound.
template <void Apply(Position&, Move)>
inline void applyChecked(Position& pos, Move move) {
  if constexpr (CheckEveryMove) {
    if (!isSoundPosition(pos)) return Apply(pos, move);
    const Position before = pos;
    Apply(pos, move);
    if (const char* fault = positionFault(pos)) failMoveCheck(before, move, fault);
  } else {
    Apply(pos, move);
  }
}

}  // namespace

void playMove(Position& pos, Move move) { applyChecked<apply>(pos, move); }

template <int Side>
void playMoveOf(Position& pos, Move move) {
  applyChecked<applyByRules<Side>>(pos, move);
}
template void playMoveOf<White>(Position& pos, Move move);
template void playMoveOf<Black>(Position& pos, Move move);

void makeMove(Position& pos, Move move, MoveCounters& counters) {
  // A null move is reported and then made like any other.
  if (moveFrom(move) == moveTo(move) && counters.log)
    logWrite(*counters.log, "\n------------------\nSiirr\xE4n nollasiirron!\n---------------\n");
  ++counters.ply;
  ++counters.node;
  --counters.nodeCountdown;
  applyChecked<apply>(pos, move);
}

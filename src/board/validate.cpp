/*
 * Looks for the first contradiction in a position and names it with a string literal, or returns
 * null when it finds none. positionFault runs the checks in a fixed order, because later ones lean
 * on earlier ones: the bitboards are compared among themselves, then with the board array, and
 * only then are kings, pawns, castling, en passant and the stored sums judged. failMoveCheck
 * stands apart: it reports a move with the board before it and ends the program.
 */
#include "board/validate.h"

#include <cstdio>
#include <cstdlib>

#include "board/tables.h"

namespace {

struct ColourSets {
  // colourSets fills these by position from braced lists, and all six share one type, so a new
  // order here must be repeated in both lists or sets get swapped without a compile error.
  Bitboard pieces, king, pawns, knights, rookQueens, bishopQueens;
};

ColourSets colourSets(const Position& pos, int side) {
  if (side == White)
    return {pos.WhitePieces,  pos.WhiteKing,       pos.WhitePawns,
            pos.WhiteKnights, pos.WhiteRookQueens, pos.WhiteBishopQueens};
  return {pos.BlackPieces, pos.BlackKing, pos.BlackPawns, pos.BlackKnights, pos.BlackRookQueens, pos.BlackBishopQueens};
}

// The code each square must hold by the bitboards, or 7 when they contradict
// each other there.
int codeByBitboards(const ColourSets& sets, int square, int sign) {
  const Bitboard mask = squareMask[square];
  const bool rq = sets.rookQueens & mask, bq = sets.bishopQueens & mask;
  // Kinds are counted, not sets: a queen is in both slider sets yet adds one kind. A pawn and a
  // knight on one square make two, hence 7, which no piece code uses.
  int kinds = 0, code = 0;
  if (sets.king & mask) ++kinds, code = WKING;
  if (sets.pawns & mask) ++kinds, code = WPAWN;
  if (sets.knights & mask) ++kinds, code = WKNIGHT;
  if (rq || bq) ++kinds, code = rq && bq ? WQUEEN : rq ? WROOK : WBISHOP;
  if (kinds > 1) return 7;
  return sign * code;
}

const char* unionFault(const Position& pos, int side) {
  const ColourSets sets = colourSets(pos, side);
  // Inequality catches both directions: a coloured square in no piece set, and a piece missing
  // from its colour set.
  if (sets.pieces != (sets.king | sets.pawns | sets.knights | sets.rookQueens | sets.bishopQueens))
    return "a colour set is not the union of its piece sets";
  return nullptr;
}

const char* colourFault(const Position& pos, int side) {
  const ColourSets sets = colourSets(pos, side);
  if (popCount(sets.king) > 1) return "a side has more than one king";
  const int kingSquare = side == White ? pos.whiteKingSquare : pos.blackKingSquare;
  // At most one king bit is left here, so whole sets can be compared. A side without a king
  // passes, whatever its king-square field holds.
  if (sets.king && sets.king != squareMask[kingSquare]) return "the king-square field does not name the king";
  if ((sets.pawns) & (Rank1 | Rank8)) return "a pawn stands on the first or last rank";
  return nullptr;
}

// Chess960: each right's rook of its colour on its square, on the first rank
// on the right's side of the side's one king, which stands on that rank.
const char* chess960CastlingFault(const Position& pos) {
  for (int right = 0; right < CastlingRightCount; ++right) {
    if (!(pos.castleRights & (1 << right))) continue;
    // The rights run White short, White long, Black short, Black long: right 3 gives side 1 and,
    // being odd, the long side.
    const int side = right / 2, rook = pos.castlingRook[right];
    const bool kingSide = right % 2 == 0;
    const Bitboard kings = side == White ? pos.WhiteKing : pos.BlackKing;
    const int king = side == White ? pos.whiteKingSquare : pos.blackKingSquare;
    const int firstRank = side == White ? 0 : 7;
    // The range test comes first so that a rook square above 63 never indexes the board.
    if (rook > 63 || pos.board[rook] != (side == White ? WROOK : BROOK) || rankOf(rook) != firstRank)
      return "a castling right without its rook";
    if (popCount(kings) != 1 || rankOf(king) != firstRank) return "a castling right with the king away from home";
    // Equal files would pass either comparison, but king and rook share a rank here and the board
    // holds a rook on the rook's square, so they cannot coincide.
    if (kingSide ? fileOf(rook) < fileOf(king) : fileOf(rook) > fileOf(king))
      return "a castling right with its rook on the wrong side of the king";
  }
  return nullptr;
}

const char* castlingFault(const Position& pos) {
  if (pos.variant == Variant::Chess960) return chess960CastlingFault(pos);
  struct Right {
    std::uint8_t bit;
    Bitboard king;
    int kingSquare, rookSquare, rook;
  };
  const Right rights[] = {
      {WhiteShort, pos.WhiteKing, E1, H1, WROOK},
      {WhiteLong, pos.WhiteKing, E1, A1, WROOK},
      {BlackShort, pos.BlackKing, E8, H8, BROOK},
      {BlackLong, pos.BlackKing, E8, A8, BROOK},
  };
  for (const Right& r : rights) {
    if (!(pos.castleRights & r.bit)) continue;
    if (pos.board[r.rookSquare] != r.rook) return "a castling right without its rook on the corner";
    // Unlike the Chess960 check, this one accepts a right when the side has no king at all.
    if (r.king && r.king != squareMask[r.kingSquare]) return "a castling right with the king away from home";
  }
  return nullptr;
}

const char* enPassantFault(const Position& pos) {
  const int ep = pos.epSquare;
  // Zero can stand for "none" because no pawn steps over a1.
  if (ep == 0) return nullptr;
  const bool whiteToMove = pos.sideToMove == White;
  // The double-stepped pawn is one rank nearer the side to move than the square it skipped: with
  // White to move and ep 44 (e6), passer is 36 (e5).
  const int passer = whiteToMove ? ep - 8 : ep + 8;
  // Testing the rank before reading board[passer] keeps the index on the board; ep 3 with White to
  // move would make it -5.
  if (rankOf(ep) != (whiteToMove ? 5 : 2) || pos.board[ep] != 0 || pos.board[passer] != (whiteToMove ? BPAWN : WPAWN))
    return "an en-passant square no pawn can just have stepped over";
  return nullptr;
}

// The sums the position keeps, against the sums of its piece sets.
const char* sumsFault(const Position& pos) {
  // The sums are worked out in a copy, so the stored ones stay untouched for the comparison.
  Position summed = pos;
  sumPieceValues(summed);
  if (summed.whiteMaterial != pos.whiteMaterial || summed.blackMaterial != pos.blackMaterial ||
      summed.squareScore != pos.squareScore)
    return "the material or square sums do not match the pieces";
  return nullptr;
}

}  // namespace

const char* positionFault(const Position& pos) {
  if (const char* fault = unionFault(pos, White)) return fault;
  if (const char* fault = unionFault(pos, Black)) return fault;
  // Must precede the loop, which asks White first and would never test a shared square against
  // Black's sets.
  if (pos.WhitePieces & pos.BlackPieces) return "a square is in both colour sets";
  const ColourSets white = colourSets(pos, White), black = colourSets(pos, Black);
  for (int square = 0; square < 64; ++square) {
    const Bitboard mask = squareMask[square];
    // Black's codes are White's negated: a black knight on g8 (square 62) gives 5 * -1 = -5.
    const int expected = (white.pieces & mask)   ? codeByBitboards(white, square, 1)
                         : (black.pieces & mask) ? codeByBitboards(black, square, -1)
                                                 : 0;
    if (expected == 7 || expected == -7) return "a square is in two piece sets of its colour";
    if (pos.board[square] != expected) return "the board array and the bitboards disagree";
  }
  // enPassantFault takes whatever is not White as Black, and castlingFault whatever is not
  // Chess960 as standard, so both fields are checked before those run.
  if (pos.sideToMove > Black) return "the side to move is neither White nor Black";
  if (pos.variant != Variant::Standard && pos.variant != Variant::Chess960) return "the variant is unknown";
  if (const char* fault = colourFault(pos, White)) return fault;
  if (const char* fault = colourFault(pos, Black)) return fault;
  if (const char* fault = castlingFault(pos)) return fault;
  if (const char* fault = enPassantFault(pos)) return fault;
  return sumsFault(pos);
}

void failMoveCheck(const Position& before, Move move, const char* fault) {
  std::fprintf(stderr, "kaisla: move 0x%08X from %c%c to %c%c left an unsound position: %s\n", move,
               'a' + fileOf(moveFrom(move)), '1' + rankOf(moveFrom(move)), 'a' + fileOf(moveTo(move)),
               '1' + rankOf(moveTo(move)), fault);
  std::fprintf(stderr, "position before the move, rank 8 first:\n");
  for (int rank = 7; rank >= 0; --rank) {
    for (int file = 0; file < 8; ++file) std::fprintf(stderr, "%3d", before.board[rank * 8 + file]);
    std::fprintf(stderr, "\n");
  }
  std::fprintf(stderr, "side %d, en passant %d, castling %d\n", before.sideToMove, before.epSquare,
               before.castleRights);
  // The function is declared noreturn, so it must not fall off its end.
  std::abort();
}

#include "board/makemove.h"

#include "board/tables.h"
#include "board/validate.h"

namespace {

inline void shiftPiece(Bitboard& set, int from, int to) { set = (set & squareClearMask[from]) | squareMask[to]; }

// Where a promoting pawn of either colour goes, by promotion kind.
inline void promote(Position& pos, int to, int kind, bool white) {
  const Bitboard mask = squareMask[to];
  switch (kind) {
    case PromotionQueen:
      (white ? pos.WhiteBishopQueens : pos.BlackBishopQueens) |= mask;
      (white ? pos.WhiteRookQueens : pos.BlackRookQueens) |= mask;
      break;
    case PromotionRook:
      (white ? pos.WhiteRookQueens : pos.BlackRookQueens) |= mask;
      break;
    case PromotionBishop:
      (white ? pos.WhiteBishopQueens : pos.BlackBishopQueens) |= mask;
      break;
    case PromotionKnight:
      (white ? pos.WhiteKnights : pos.BlackKnights) |= mask;
      break;
    default:
      (white ? pos.WhitePawns : pos.BlackPawns) |= mask;
      return;
  }
  pos.board[to] = static_cast<std::int8_t>(white ? kind : -kind);
}

inline void removeCaptured(Position& pos, int captured, int square) {
  const Bitboard clear = squareClearMask[square];
  switch (captured) {
    case WKING: pos.WhiteKing &= clear; break;
    case WQUEEN: pos.WhiteRookQueens &= clear; pos.WhiteBishopQueens &= clear; break;
    case WROOK: pos.WhiteRookQueens &= clear; break;
    case WBISHOP: pos.WhiteBishopQueens &= clear; break;
    case WKNIGHT: pos.WhiteKnights &= clear; break;
    case WPAWN: pos.WhitePawns &= clear; break;
    case BKING: pos.BlackKing &= clear; break;
    case BQUEEN: pos.BlackRookQueens &= clear; pos.BlackBishopQueens &= clear; break;
    case BROOK: pos.BlackRookQueens &= clear; break;
    case BBISHOP: pos.BlackBishopQueens &= clear; break;
    case BKNIGHT: pos.BlackKnights &= clear; break;
    case BPAWN: pos.BlackPawns &= clear; break;
    default: break;
  }
}

// Rights lost when a move ends on a rook's corner, indexed by square.
constexpr std::uint8_t cornerRight(int square) {
  return square == A1 ? WhiteLong : square == H1 ? WhiteShort : square == A8 ? BlackLong : square == H8 ? BlackShort : 0;
}

// The whole move on the position, counters aside.
inline void apply(Position& pos, Move move) {
  const int from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move), captured = moveCaptured(move);

  // Step 1. The board: clear before writing, so a null move keeps its piece.
  const std::int8_t code = pos.board[from];
  pos.board[from] = 0;
  pos.board[to] = code;

  // Step 2-5. Counters, rights lost on the target corner, side.
  pos.epSquare = 0;
  if (captured != 0 || piece == WPAWN || piece == BPAWN)
    pos.fiftyCounter = 0;
  else
    ++pos.fiftyCounter;
  pos.castleRights &= static_cast<std::uint8_t>(~cornerRight(to));
  pos.sideToMove = pos.sideToMove == 0 ? 1 : 0;

  // Step 6. The moving piece in the bitboards.
  switch (piece) {
    case WKING:
      pos.WhiteKing = squareMask[to];
      pos.castleRights &= ~(WhiteShort | WhiteLong);
      pos.whiteKingSquare = static_cast<std::uint8_t>(to);
      break;
    case WQUEEN:
      shiftPiece(pos.WhiteBishopQueens, from, to);
      shiftPiece(pos.WhiteRookQueens, from, to);
      break;
    case WROOK:
      shiftPiece(pos.WhiteRookQueens, from, to);
      pos.castleRights &= static_cast<std::uint8_t>(~cornerRight(from) | BlackShort | BlackLong);
      break;
    case WBISHOP: shiftPiece(pos.WhiteBishopQueens, from, to); break;
    case WKNIGHT: shiftPiece(pos.WhiteKnights, from, to); break;
    case WPAWN:
      if (to - from == 16) pos.epSquare = static_cast<std::uint8_t>(to - 8);
      pos.WhitePawns &= squareClearMask[from];
      promote(pos, to, movePromotion(move), true);
      break;
    case BKING:
      pos.BlackKing = squareMask[to];
      pos.castleRights &= ~(BlackShort | BlackLong);
      pos.blackKingSquare = static_cast<std::uint8_t>(to);
      break;
    case BQUEEN:
      shiftPiece(pos.BlackBishopQueens, from, to);
      shiftPiece(pos.BlackRookQueens, from, to);
      break;
    case BROOK:
      shiftPiece(pos.BlackRookQueens, from, to);
      pos.castleRights &= static_cast<std::uint8_t>(~cornerRight(from) | WhiteShort | WhiteLong);
      break;
    case BBISHOP: shiftPiece(pos.BlackBishopQueens, from, to); break;
    case BKNIGHT: shiftPiece(pos.BlackKnights, from, to); break;
    case BPAWN:
      if (from - to == 16) pos.epSquare = static_cast<std::uint8_t>(from - 8);
      pos.BlackPawns &= squareClearMask[from];
      promote(pos, to, movePromotion(move), false);
      break;
    default: break;
  }

  // Step 7. The captured piece.
  if (captured != 0) removeCaptured(pos, captured, to);

  // Step 8-10. The castling rook and the pawn taken en passant.
  if (move & CastleShort) {
    if (moveSide(move) == White) {
      shiftPiece(pos.WhiteRookQueens, H1, F1);
      pos.castleRights &= ~(WhiteShort | WhiteLong);
      pos.board[H1] = 0;
      pos.board[F1] = WROOK;
      pos.castlingBonus += ShortCastlingBonus;
    } else {
      shiftPiece(pos.BlackRookQueens, H8, F8);
      pos.castleRights &= ~(BlackShort | BlackLong);
      pos.board[H8] = 0;
      pos.board[F8] = BROOK;
      pos.castlingBonus -= ShortCastlingBonus;
    }
  }
  if (move & CastleLong) {
    if (moveSide(move) == White) {
      shiftPiece(pos.WhiteRookQueens, A1, D1);
      pos.castleRights &= ~(WhiteShort | WhiteLong);
      pos.board[A1] = 0;
      pos.board[D1] = WROOK;
      pos.castlingBonus += LongCastlingBonus;
    } else {
      shiftPiece(pos.BlackRookQueens, A8, D8);
      pos.castleRights &= ~(BlackShort | BlackLong);
      pos.board[A8] = 0;
      pos.board[D8] = BROOK;
      pos.castlingBonus -= LongCastlingBonus;
    }
  }
  if ((move & EnPassant) && to >= 8 && to < 56) {  // a completed text move may claim it anywhere
    if (moveSide(move) == White) {
      pos.BlackPawns &= squareClearMask[to - 8];
      pos.board[to - 8] = 0;
    } else {
      pos.WhitePawns &= squareClearMask[to + 8];
      pos.board[to + 8] = 0;
    }
  }

  // Step 11. The aggregates.
  pos.WhitePieces = pos.WhiteBishopQueens | pos.WhiteRookQueens | pos.WhiteKnights | pos.WhitePawns | pos.WhiteKing;
  pos.BlackPieces = pos.BlackBishopQueens | pos.BlackRookQueens | pos.BlackKnights | pos.BlackPawns | pos.BlackKing;
}

// Debug builds check that a sound position stays sound.
inline void applyChecked(Position& pos, Move move) {
  if constexpr (CheckEveryMove) {
    if (!isSoundPosition(pos)) return apply(pos, move);
    const Position before = pos;
    apply(pos, move);
    if (const char* fault = positionFault(pos)) failMoveCheck(before, move, fault);
  } else {
    apply(pos, move);
  }
}

}  // namespace

void playMove(Position& pos, Move move) { applyChecked(pos, move); }

void makeMove(Position& pos, Move move, MoveCounters& counters) {
  // A null move is reported and then made like any other.
  if (moveFrom(move) == moveTo(move) && counters.log)
    logWrite(*counters.log, "\n------------------\nSiirr\xE4n nollasiirron!\n---------------\n");
  ++counters.ply;
  ++counters.node;
  --counters.nodeCountdown;
  applyChecked(pos, move);
}

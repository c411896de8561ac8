#include "board/makemove.h"

#include "board/tables.h"
#include "driver/log.h"
#include "search/state.h"

namespace {

inline void movePiece(Bitboard& set, int from, int to) { set = (set & squareClearMask[from]) | squareMask[to]; }

// Where a promoting pawn of either colour goes, by promotion kind.
inline void promote(Position& pos, int to, int kind, bool white) {
  const Bitboard mask = squareMask[to];
  switch (kind) {
    case 2:  // queen
      (white ? pos.WhiteBishopQueens : pos.BlackBishopQueens) |= mask;
      (white ? pos.WhiteRookQueens : pos.BlackRookQueens) |= mask;
      break;
    case 3:
      (white ? pos.WhiteRookQueens : pos.BlackRookQueens) |= mask;
      break;
    case 4:
      (white ? pos.WhiteBishopQueens : pos.BlackBishopQueens) |= mask;
      break;
    case 5:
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

}  // namespace

void makeMove(Position& pos, Move move) {
  const int from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move), captured = moveCaptured(move);

  // Step 1. A null move is logged and then made like any other.
  if (from == to) logWrite("\n------------------\nSiirr\xE4n nollasiirron!\n---------------\n");

  // Step 2. The board: clear before writing, so a null move keeps its piece.
  const std::int8_t code = pos.board[from];
  pos.board[from] = 0;
  pos.board[to] = code;

  // Step 3-7. Counters, rights lost on the target corner, side and search counts.
  pos.epSquare = 0;
  if (captured != 0 || piece == WPAWN || piece == BPAWN)
    pos.fiftyCounter = 0;
  else
    ++pos.fiftyCounter;
  pos.castleRights &= static_cast<std::uint8_t>(~cornerRight(to));
  pos.sideToMove = pos.sideToMove == 0 ? 1 : 0;
  ++ply;
  ++node;
  --nodeCountdown;

  // Step 8. The moving piece in the bitboards.
  switch (piece) {
    case WKING:
      pos.WhiteKing = squareMask[to];
      pos.castleRights &= ~(WhiteShort | WhiteLong);
      pos.whiteKingSquare = static_cast<std::uint8_t>(to);
      break;
    case WQUEEN:
      movePiece(pos.WhiteBishopQueens, from, to);
      movePiece(pos.WhiteRookQueens, from, to);
      break;
    case WROOK:
      movePiece(pos.WhiteRookQueens, from, to);
      pos.castleRights &= static_cast<std::uint8_t>(~cornerRight(from) | BlackShort | BlackLong);
      break;
    case WBISHOP: movePiece(pos.WhiteBishopQueens, from, to); break;
    case WKNIGHT: movePiece(pos.WhiteKnights, from, to); break;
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
      movePiece(pos.BlackBishopQueens, from, to);
      movePiece(pos.BlackRookQueens, from, to);
      break;
    case BROOK:
      movePiece(pos.BlackRookQueens, from, to);
      pos.castleRights &= static_cast<std::uint8_t>(~cornerRight(from) | WhiteShort | WhiteLong);
      break;
    case BBISHOP: movePiece(pos.BlackBishopQueens, from, to); break;
    case BKNIGHT: movePiece(pos.BlackKnights, from, to); break;
    case BPAWN:
      if (from - to == 16) pos.epSquare = static_cast<std::uint8_t>(from - 8);
      pos.BlackPawns &= squareClearMask[from];
      promote(pos, to, movePromotion(move), false);
      break;
    default: break;
  }

  // Step 9. The captured piece.
  if (captured != 0) removeCaptured(pos, captured, to);

  // Step 10-12. The castling rook and the pawn taken en passant.
  if (move & CastleShort) {
    if (moveSide(move) == White) {
      movePiece(pos.WhiteRookQueens, H1, F1);
      pos.castleRights &= ~(WhiteShort | WhiteLong);
      pos.board[H1] = 0;
      pos.board[F1] = WROOK;
      pos.castlingBonus += 35;
    } else {
      movePiece(pos.BlackRookQueens, H8, F8);
      pos.castleRights &= ~(BlackShort | BlackLong);
      pos.board[H8] = 0;
      pos.board[F8] = BROOK;
      pos.castlingBonus -= 35;
    }
  }
  if (move & CastleLong) {
    if (moveSide(move) == White) {
      movePiece(pos.WhiteRookQueens, A1, D1);
      pos.castleRights &= ~(WhiteShort | WhiteLong);
      pos.board[A1] = 0;
      pos.board[D1] = WROOK;
      pos.castlingBonus += 10;
    } else {
      movePiece(pos.BlackRookQueens, A8, D8);
      pos.castleRights &= ~(BlackShort | BlackLong);
      pos.board[A8] = 0;
      pos.board[D8] = BROOK;
      pos.castlingBonus -= 10;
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

  // Step 13. The aggregates.
  pos.WhitePieces = pos.WhiteBishopQueens | pos.WhiteRookQueens | pos.WhiteKnights | pos.WhitePawns | pos.WhiteKing;
  pos.BlackPieces = pos.BlackBishopQueens | pos.BlackRookQueens | pos.BlackKnights | pos.BlackPawns | pos.BlackKing;
}

#pragma once
// Zobrist keys of positions, with the random numbers of the Polyglot opening
// book format, so that a key found here is the key a Polyglot book is sorted
// by. A key is the exclusive or of one number per piece on its square, one
// per castling right, one for the file of an en-passant square when a pawn of
// the side to move stands beside the pawn that double-stepped (whether or
// not the capture is legal), and one when White is to move.

#include <cstdint>

#include "board/move.h"
#include "board/position.h"

using Key = std::uint64_t;

// The 781 numbers of the format, in its order: 768 piece-square entries
// (64 * kind + square, kinds black pawn 0, white pawn 1, knights 2-3, bishops
// 4-5, rooks 6-7, queens 8-9, kings 10-11), four castling rights, eight
// en-passant files, the turn.
constexpr int PolyglotRandomCount = 781;
constexpr int PolyglotCastleOffset = 768;     // + 0 White short, 1 White long, 2 Black short, 3 Black long
constexpr int PolyglotEnPassantOffset = 772;  // + file
constexpr int PolyglotTurnOffset = 780;       // White to move
extern const Key polyglotRandom[PolyglotRandomCount];

// The kind of the format for each piece code, indexed by code + 6 (the empty
// square has none: -1).
// Black pawn (-6) to black king (-1), empty, white king (1) to white pawn (6).
constexpr int polyglotKind[13] = {0, 2, 4, 6, 8, 10, -1, 11, 9, 7, 5, 3, 1};

// The number of a piece code (never 0) on a square.
inline Key pieceKey(int piece, int square) { return polyglotRandom[64 * polyglotKind[piece + 6] + square]; }

// The numbers of a castleRights byte, whose bits are in the format's order.
Key castleKey(int castleRights);

// The en-passant number of `pos`: the file's entry when pos.epSquare is set
// and a pawn of the side to move can reach it, else 0.
Key enPassantKey(const Position& pos);

inline Key turnKey(int sideToMove) { return sideToMove == White ? polyglotRandom[PolyglotTurnOffset] : 0; }

// The key of a position computed from scratch.
Key polyglotKey(const Position& pos);

// `key` with the pieces of `move` moved: the mover off its square and onto its
// target (promoted, or a castling king onto its castled square with its rook),
// the captured piece off its square; rights, en passant and turn unchanged.
// All of it comes from the move word, so it can be had before the move is made.
inline Key keyOfMovedPieces(Key key, Move move) {
  const int from = moveFrom(move), to = moveTo(move);
  const int piece = movePiece(move), captured = moveCaptured(move);
  const int sign = piece > 0 ? 1 : -1;

  // The mover leaves its square and arrives, promoted or not. A Chess960
  // castling's king arrives on its castled square, and its rook goes from
  // `to` to its own.
  key ^= pieceKey(piece, from);
  const int promotion = movePromotion(move);
  if (move & KingTakesRook) {
    const int side = sign > 0 ? White : Black;
    const bool kingSide = (move & CastleShort) != 0;
    key ^= pieceKey(piece, castledKingSquare(side, kingSide));
    key ^= pieceKey(sign * WROOK, to) ^ pieceKey(sign * WROOK, castledRookSquare(side, kingSide));
  } else {
    key ^= pieceKey(promotion != PromotionNone ? sign * promotion : piece, to);
  }

  // The captured piece: on the target, or beside it en passant.
  if (captured != 0) {
    const int victimSquare = (move & EnPassant) ? (sign > 0 ? to - 8 : to + 8) : to;
    key ^= pieceKey(captured, victimSquare);
  }

  // The castling rook of standard chess, from its corner.
  if ((move & (CastleShort | KingTakesRook)) == CastleShort) {
    const int base = sign > 0 ? A1 : A8;
    key ^= pieceKey(sign * WROOK, base + 7) ^ pieceKey(sign * WROOK, base + 5);
  } else if ((move & (CastleLong | KingTakesRook)) == CastleLong) {
    const int base = sign > 0 ? A1 : A8;
    key ^= pieceKey(sign * WROOK, base) ^ pieceKey(sign * WROOK, base + 3);
  }
  return key;
}

// The key of `after`, the position `move` led to from `before`, whose key is
// `key`: updated from the move word, without a look at the whole board.
Key keyAfterMove(Key key, const Position& before, const Position& after, Move move);

// keyAfterMove from `moved`, keyOfMovedPieces of the key and the move, for a
// caller that has it already: the rights, en passant and turn.
Key keyAfterMovedPieces(Key moved, const Position& before, const Position& after);

// The same for a null move (the turn passed, no en-passant square after it).
Key keyAfterNullMove(Key key, const Position& before);

// A mix of the two pawn sets for the evaluations' pawn tables, which take
// their index from its top bits.
inline std::uint64_t pawnFormationHash(Bitboard white, Bitboard black) {
  return white * 0x9E3779B97F4A7C15ull ^ black * 0xC2B2AE3D27D4EB4Full;
}

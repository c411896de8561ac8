#pragma once
// The move word and the move list.
//
// Move, 32 bits:
//   bit  0      side         colour of the mover, 0 White, 1 Black
//   bit  1      reserved     0
//   bit  2      drawMark     set by the root search on a move that repeats a position
//   bits 3-8    from
//   bits 9-14   to
//   bits 15-18  piece        signed 4-bit code of the moving piece (a promoting pawn: the pawn)
//   bits 19-22  captured     signed 4-bit code of the captured piece, 0 for none
//   bit  23     castleLong   castling with the rook on the a-file side of the king
//   bit  24     castleShort  castling with the rook on the h-file side
//   bit  25     enPassant
//   bits 26-28  promotion    0 none, 2 queen, 3 rook, 4 bishop, 5 knight
//   bit  29     kingTakesRook  Chess960 castling (with castleShort or castleLong)
//   bits 30-31  reserved     0
//
// Castling. In standard chess from and to are the king's squares (e1g1),
// the rook's are implied. A Chess960 castling is written as the king taking
// its own rook: from is the king's square, to the rook's, captured 0, and
// kingTakesRook set; the king then lands on the g- or c-file and the rook on
// the f- or d-file of its first rank. Both squares of the word differ even
// where the king or the rook does not move, so no castling is a1a1-like
// (the word 0 stays NoMove), and no other move of the king goes to a square
// of its own piece, so the squares alone still tell the move apart.
//
// MoveEntry, 8 bytes: the Move, then a score word whose bits 0-19 hold a
// signed 20-bit score (bits 20-31 stay 0).

#include <cstdint>

#include "board/types.h"

using Move = std::uint32_t;

constexpr int SideShift = 0;
constexpr int FromShift = 3;
constexpr int ToShift = 9;
constexpr int PieceShift = 15;
constexpr int CapturedShift = 19;
constexpr int PromotionShift = 26;

constexpr Move DrawMark = 1u << 2;
constexpr Move FromMask = 0x3Fu << FromShift;
constexpr Move ToMask = 0x3Fu << ToShift;
constexpr Move SquaresMask = FromMask | ToMask;  // 0x7ff8: what makes two moves the same move
constexpr Move PieceMask = 0xFu << PieceShift;
constexpr Move CapturedMask = 0xFu << CapturedShift;
constexpr Move CastleLong = 1u << 23;
constexpr Move CastleShort = 1u << 24;
constexpr Move EnPassant = 1u << 25;
constexpr Move PromotionMask = 0x7u << PromotionShift;
constexpr Move KingTakesRook = 1u << 29;

// Promotion kinds: the magnitude of the piece code a pawn becomes.
constexpr int PromotionNone = 0, PromotionQueen = 2, PromotionRook = 3, PromotionBishop = 4, PromotionKnight = 5;

// The promotion field of a move word that promotes to `kind`.
constexpr Move promotionField(int kind) { return static_cast<Move>(kind) << PromotionShift; }

// No move: no generated move goes from a1 to a1, so the word 0 is none.
constexpr Move NoMove = 0;

struct MoveEntry {
  Move move;
  std::uint32_t scoreWord;
};
static_assert(sizeof(MoveEntry) == 8, "a move entry is two 32-bit words");

constexpr std::uint32_t ScoreMask = 0xFFFFFu;
constexpr int Unscored = -32768;
constexpr MoveEntry BlankEntry = {NoMove, static_cast<std::uint32_t>(Unscored) & ScoreMask};  // no move, unscored

// Upper bound on the pseudo-legal moves of any set-up position: at most 16
// pieces can reach a given square (one per line direction and eight knights),
// and no piece reaches more than 27, so min(27 * own, 16 * (64 - own)) < 650.
constexpr int MaxMoves = 704;
using MoveList = MoveEntry[MaxMoves];

// What a generator gives back: one past its last entry, and whether the side
// to move can capture the enemy king (generation stops there, the capture
// being the last entry, and the previous move was illegal).
struct GeneratedMoves {
  MoveEntry* end;
  bool kingCaptureFound;
};

// Fields
constexpr int moveSide(Move m) { return static_cast<int>(m & 1u); }
constexpr int moveFrom(Move m) { return static_cast<int>((m >> FromShift) & 0x3Fu); }
constexpr int moveTo(Move m) { return static_cast<int>((m >> ToShift) & 0x3Fu); }
constexpr int signed4(std::uint32_t nibble) { return static_cast<int>(nibble ^ 8u) - 8; }
constexpr int movePiece(Move m) { return signed4((m >> PieceShift) & 0xFu); }
constexpr int moveCaptured(Move m) { return signed4((m >> CapturedShift) & 0xFu); }
// The kind (pieceKind) of the piece a move takes, a pawn for en passant, 0 for none.
constexpr int capturedKind(Move m) { return (m & EnPassant) ? WPAWN : pieceKind(moveCaptured(m)); }
constexpr int movePromotion(Move m) { return static_cast<int>((m >> PromotionShift) & 0x7u); }
constexpr bool isQuiet(Move m) { return (m & (CapturedMask | PromotionMask)) == 0; }
constexpr bool isUnderPromotion(Move m) { return movePromotion(m) >= PromotionRook; }
constexpr bool sameMove(Move a, Move b) { return ((a ^ b) & SquaresMask) == 0; }

// Building a word: side, squares, moving piece and captured piece.
constexpr Move encodeMove(int side, int from, int to, int piece, int captured) {
  return static_cast<Move>(side) | static_cast<Move>(from) << FromShift | static_cast<Move>(to) << ToShift |
         (static_cast<Move>(piece) & 0xFu) << PieceShift | (static_cast<Move>(captured) & 0xFu) << CapturedShift;
}

// Scores
constexpr int entryScore(const MoveEntry& e) {
  return static_cast<int>((e.scoreWord & ScoreMask) ^ 0x80000u) - 0x80000;
}
constexpr void setScore(MoveEntry& e, int score) {
  e.scoreWord = (e.scoreWord & ~ScoreMask) | (static_cast<std::uint32_t>(score) & ScoreMask);
}

// setScore for an entry as the generators write it, bits 20-31 all 0: the
// score is then the whole word.
constexpr void setGeneratedScore(MoveEntry& e, int score) {
  e.scoreWord = static_cast<std::uint32_t>(score) & ScoreMask;
}

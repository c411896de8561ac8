#pragma once
// The position record: the board twice over, as 64 piece codes and as twelve
// bitboards, plus the few fields a move changes and the material and square
// sums the evaluation reads (kept up to date by every move, so that no
// evaluation sums them afresh). A move is taken back by copying the whole
// record, so it stays a small trivially copyable value.

#include <cstdint>
#include <type_traits>

#include "board/types.h"

struct Position {
  std::int8_t board[64];  // piece code on each square
  Bitboard WhitePieces;
  Bitboard BlackPieces;
  Bitboard WhiteKing;
  Bitboard BlackKing;
  Bitboard WhitePawns;
  Bitboard BlackPawns;
  Bitboard WhiteKnights;
  Bitboard BlackKnights;
  Bitboard WhiteRookQueens;  // queens live in both slider sets
  Bitboard BlackRookQueens;
  Bitboard WhiteBishopQueens;
  Bitboard BlackBishopQueens;
  std::uint8_t sideToMove;    // 0 White, 1 Black
  std::uint8_t epSquare;      // square a double-stepping pawn passed over, 0 for none
  std::uint8_t castleRights;  // WhiteShort | WhiteLong | BlackShort | BlackLong
  std::uint8_t whiteKingSquare;
  std::uint8_t blackKingSquare;
  Variant variant;                                // Standard, or Chess960 (see board/types.h)
  std::uint8_t castlingRook[CastlingRightCount];  // Chess960: each held right's rook square; 0 in standard chess
  std::uint16_t whiteMaterial;                    // KindValue (board/material.h) summed over White's piece sets
  std::uint16_t blackMaterial;                    // ... over Black's
  std::int16_t squareScore;                       // pieceSquareTable summed over White's pieces less over Black's
  std::int32_t castlingBonus;                     // centipawns for castling done, White's point of view
  std::int32_t fiftyCounter;                      // half-moves since the last capture or pawn move
};
static_assert(std::is_trivially_copyable_v<Position>, "moves are taken back by copying");
static_assert(sizeof(Position) == 184, "copied at every node: the Chess960 fields fill padding");

// Setting up
void setInitialBoard(Position& pos);   // board array only
void setStartPosition(Position& pos);  // the whole record: the position a game starts from
void clearPosition(Position& pos);     // empty board; king squares, fiftyCounter and variant kept

// Chess960 start positions by their number, 0 to 959, in the usual numbering
// (Scharnagl's): 0 is BBQNNRKR, 518 the standard array, 959 RKRNNQBB. The
// whole record, with the four castling rights and the Chess960 rules.
constexpr int Chess960StartCount = 960;
void setChess960StartPosition(Position& pos, int number);
// The white back rank of start position `number`, a1 first, as piece codes.
void chess960BackRank(int number, std::int8_t backRank[8]);

// whiteMaterial, blackMaterial and squareScore from the piece sets, after
// pieces were placed by other means than moves. A queen is the squares in
// both slider sets, a rook or bishop the rest of its set; every king counts.
void sumPieceValues(Position& pos);

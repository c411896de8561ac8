#pragma once
// The position record: the board twice over, as 64 piece codes and as twelve
// bitboards, plus the few fields a move changes and the material and square
// sums the evaluation reads (kept up to date by every move, so that no
// evaluation sums them afresh). A move is taken back by copying the whole
// record, so it stays a small trivially copyable value.

#include <cstdint>
#include <type_traits>

using Bitboard = std::uint64_t;

// Squares: rank index * 8 + file index, a1 = 0, h1 = 7, a8 = 56, h8 = 63.
// clang-format off
enum Square : int {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

constexpr int rankOf(int square) { return square >> 3; }
constexpr int fileOf(int square) { return square & 7; }

// Piece codes: the magnitude is the kind, the sign the colour, 0 an empty square.
constexpr std::int8_t WKING = 1, WQUEEN = 2, WROOK = 3, WBISHOP = 4, WKNIGHT = 5, WPAWN = 6;
constexpr std::int8_t BKING = -1, BQUEEN = -2, BROOK = -3, BBISHOP = -4, BKNIGHT = -5, BPAWN = -6;

// Sides, in every argument and field.
constexpr int White = 0, Black = 1;

// castleRights bits.
constexpr std::uint8_t WhiteShort = 1, WhiteLong = 2, BlackShort = 4, BlackLong = 8;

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
  std::uint16_t whiteMaterial;  // KindValue (board/psqt.h) summed over White's piece sets
  std::uint16_t blackMaterial;  // ... over Black's
  std::int16_t squareScore;     // pieceSquareTable summed over White's pieces less over Black's
  std::int32_t castlingBonus;   // centipawns for castling done, White's point of view
  std::int32_t fiftyCounter;    // half-moves since the last capture or pawn move
};
static_assert(std::is_trivially_copyable_v<Position>, "moves are taken back by copying");

// Setting up
void setInitialBoard(Position& pos);   // board array only
void setStartPosition(Position& pos);  // the whole record: the position a game starts from
void clearPosition(Position& pos);     // empty board; king squares and fiftyCounter kept

// whiteMaterial, blackMaterial and squareScore from the piece sets, after
// pieces were placed by other means than moves. A queen is the squares in
// both slider sets, a rook or bishop the rest of its set; every king counts.
void sumPieceValues(Position& pos);

#pragma once
// The words every part of the board speaks: bitboards, squares, piece codes,
// sides and castling rights.

#include <array>
#include <cstdint>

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
constexpr int pieceKind(int code) { return code < 0 ? -code : code; }

// Sides, in every argument and field.
constexpr int White = 0, Black = 1;

// castleRights bits. Short is castling with the rook on the h-file side of
// the king, long with the one on the a-file side; bit i is right number i.
constexpr std::uint8_t WhiteShort = 1, WhiteLong = 2, BlackShort = 4, BlackLong = 8;
constexpr int CastlingRightCount = 4;

// The rules a game is played by. They differ only in castling: in standard
// chess the rights stand for the king on e1/e8 and the rooks in the corners,
// and castling is the king's move (e1g1); in Chess960 (Fischer random chess)
// king and rooks start anywhere on the first rank, each right names its
// rook's square, and castling is the king taking its own rook (e1h1).
enum class Variant : std::uint8_t { Standard, Chess960 };

// Castling: the right a side castles by (its castleRights bit is 1 << the
// number), and where king and rook land on the side's first rank: the g-
// and f-file short, the c- and d-file long.
constexpr int castlingRight(int side, bool kingSide) { return 2 * side + (kingSide ? 0 : 1); }
constexpr int castledKingSquare(int side, bool kingSide) { return (side == White ? A1 : A8) + (kingSide ? G1 : C1); }
constexpr int castledRookSquare(int side, bool kingSide) { return (side == White ? A1 : A8) + (kingSide ? F1 : D1); }

// The set of one square.
constexpr Bitboard squareBit(int square) { return Bitboard{1} << square; }

// A table of squares typed as a diagram is printed, rank 8 first, in square
// order (a1 first): entry sq is the diagram's sq ^ 56.
template <typename T>
constexpr std::array<T, 64> fromDiagram(const std::array<T, 64>& diagram) {
  std::array<T, 64> t{};
  for (int sq = 0; sq < 64; ++sq) t[sq] = diagram[sq ^ 56];
  return t;
}

#pragma once
// Tables built once at start-up by buildTables, and the constant diagonal
// geometry. Every ray includes its origin square.

#include <cstdint>

#include "board/position.h"

// Single squares
extern Bitboard squareMask[64];       // only the square
extern Bitboard squareClearMask[64];  // every square but the square

// Leapers; pawn entries are given from the attacking pawn's square
extern Bitboard kingAttacks[64];
extern Bitboard knightAttacks[64];
extern Bitboard whitePawnAttacks[64];
extern Bitboard blackPawnAttacks[64];

// Rays from a square to the board edge, origin included
extern Bitboard rayNorth[64];
extern Bitboard raySouth[64];
extern Bitboard rayEast[64];
extern Bitboard rayWest[64];
extern Bitboard rayNorthEast[64];
extern Bitboard rayNorthWest[64];
extern Bitboard raySouthEast[64];
extern Bitboard raySouthWest[64];
extern Bitboard diagonalLine[64];      // whole a1-h8-direction diagonal through the square
extern Bitboard antiDiagonalLine[64];  // whole h1-a8-direction diagonal through the square
extern Bitboard rankLine[64];          // whole rank of the square
extern Bitboard fileLine[64];          // whole file of the square
extern Bitboard rookLines[64];         // rank and file through the square
extern Bitboard bishopLines[64];       // both diagonals through the square

// Squares in front of a pawn on its own and the neighbouring files, up to the
// seventh rank for White and down to the second for Black
extern Bitboard whitePassedPawnMask[64];
extern Bitboard blackPassedPawnMask[64];

// Byte tables
extern std::uint8_t lineAttacks[8][256];  // [slider bit][line occupancy]: squares reached
extern std::uint8_t popCount8[256];
extern std::uint8_t lowBit8[256];  // entry 0 is never looked up

// Diagonal geometry (constant data): start square, length and the square's bit
// in the line's occupancy byte, which runs backwards along the line
extern const std::uint8_t diagStart[64];
extern const std::uint8_t diagLength[64];
extern const std::uint8_t diagIndex[64];
extern const std::uint8_t antiDiagStart[64];
extern const std::uint8_t antiDiagLength[64];
extern const std::uint8_t antiDiagIndex[64];

// Lookup tables for the slider attack sets, derived from lineAttacks: for each
// square the line without the square itself, and the attacks of a slider on
// each file (or rank) for each occupancy of the six inner squares.
extern Bitboard diagonalMaskEx[64];
extern Bitboard antiDiagonalMaskEx[64];
extern Bitboard fillUpAttacks[8][64];  // rank attacks of file f, repeated on all ranks
extern Bitboard aFileAttacks[8][64];   // a-file attacks of a slider on rank r

void buildTables();  // once per process; later calls return at once

// Bit utilities
constexpr std::uint8_t NoSquare = 255;

inline std::uint8_t lowestBit(Bitboard b) { return b ? static_cast<std::uint8_t>(__builtin_ctzll(b)) : NoSquare; }

inline std::uint8_t highestBit(Bitboard b) { return b ? static_cast<std::uint8_t>(63 - __builtin_clzll(b)) : NoSquare; }

inline std::uint8_t popCount(Bitboard b) { return static_cast<std::uint8_t>(__builtin_popcountll(b)); }

// Walks a set: square = lowestBit(b), then b = clearLowest(b).
inline Bitboard clearLowest(Bitboard b) { return b & (b - 1); }

constexpr Bitboard FileA = 0x0101010101010101ull;
constexpr Bitboard FileH = FileA << 7;
constexpr Bitboard Rank1 = 0xFFull;
constexpr Bitboard Rank2 = Rank1 << 8;
constexpr Bitboard Rank3 = Rank1 << 16;
constexpr Bitboard Rank6 = Rank1 << 40;
constexpr Bitboard Rank7 = Rank1 << 48;
constexpr Bitboard Rank8 = Rank1 << 56;

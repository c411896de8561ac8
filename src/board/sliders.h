#pragma once
// Attack sets of sliders along one line: every empty square reached and the
// first occupied square in each direction, never the square itself. A line on
// which no square at all is occupied gives an empty set; such calls only come
// from attack tests, which look for pieces on that very line.

#include "board/tables.h"

// Multiplying a line's occupancy by these gathers its six inner squares into
// the top six bits, without carries (one square per file or rank).
constexpr Bitboard InnerFileMultiplier = 0x0202020202020202ull;  // squares of a diagonal, by file
constexpr Bitboard InnerRankMultiplier = 0x0080402010080400ull;  // a-file squares, rank 6 - i in bit i

// The six inner squares of the square's rank, as the low bits of an index.
inline unsigned rankInner(Bitboard occupied, int square) {
#ifdef __BMI__
  // One bit-field extract: start at the rank's b-file square, six bits.
  return static_cast<unsigned>(__builtin_ia32_bextr_u64(occupied, ((square & 56) + 1) | 6 << 8));
#else
  return static_cast<unsigned>(occupied >> ((square & 56) + 1)) & 63;
#endif
}

// Lookups for generators, whose slider square is always occupied.
inline Bitboard rankLookup(Bitboard occupied, int square) {
  return fillUpAttacks[fileOf(square)][rankInner(occupied, square)] & rankLine[square];
}

// The file moved onto the a-file and multiplied as a diagonal is: the same
// product as the whole file times the multiplier moved as far the other way.
inline Bitboard fileLookup(Bitboard occupied, int square) {
  const int inner = static_cast<int>(((occupied & fileLine[square]) * (InnerRankMultiplier >> fileOf(square))) >> 58);
  return aFileAttacks[rankOf(square)][inner] << fileOf(square);
}

inline Bitboard diagonalLookup(Bitboard occupied, int square) {
  int inner = static_cast<int>(((occupied & diagonalMaskEx[square]) * InnerFileMultiplier) >> 58);
  return fillUpAttacks[fileOf(square)][inner] & diagonalMaskEx[square];
}

inline Bitboard antiDiagonalLookup(Bitboard occupied, int square) {
  int inner = static_cast<int>(((occupied & antiDiagonalMaskEx[square]) * InnerFileMultiplier) >> 58);
  return fillUpAttacks[fileOf(square)][inner] & antiDiagonalMaskEx[square];
}

inline Bitboard rookLookup(Bitboard occupied, int square) {
  return rankLookup(occupied, square) | fileLookup(occupied, square);
}

inline Bitboard bishopLookup(Bitboard occupied, int square) {
  return diagonalLookup(occupied, square) | antiDiagonalLookup(occupied, square);
}

// The four line functions, exact for any occupancy.
inline Bitboard rankAttacks(Bitboard occupied, int square) {
  return (occupied & (Rank1 << (8 * rankOf(square)))) ? rankLookup(occupied, square) : 0;
}

inline Bitboard fileAttacks(Bitboard occupied, int square) {
  return (occupied & (FileA << fileOf(square))) ? fileLookup(occupied, square) : 0;
}

inline Bitboard diagonalAttacks(Bitboard occupied, int square) {
  return (occupied & diagonalLine[square]) ? diagonalLookup(occupied, square) : 0;
}

inline Bitboard antiDiagonalAttacks(Bitboard occupied, int square) {
  return (occupied & antiDiagonalLine[square]) ? antiDiagonalLookup(occupied, square) : 0;
}

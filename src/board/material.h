#pragma once
// Material values and the piece-square tables, in centipawns: the position
// keeps their sums (whiteMaterial, blackMaterial, squareScore) move by move,
// and the evaluation reads the sums. Constant data, filled at compile time
// from the diagrams in material.cpp.

#include <array>
#include <cstdint>

// Material; the king counts nothing.
constexpr int PawnValue = 100, KnightValue = 315, BishopValue = 325, RookValue = 500, QueenValue = 900;

// By kind (the magnitude of a piece code), the king's 0 included.
constexpr std::array<int, 7> KindValue = {0, 0, QueenValue, RookValue, BishopValue, KnightValue, PawnValue};

// [piece code + 6][square]. A Black piece's entry is good for Black: White's
// table flipped top to bottom, except a knight on h6 (-6) and a king on c8 (1).
// The empty-square row is all zeros.
using PieceSquareTable = std::array<std::array<std::int8_t, 64>, 13>;
extern const PieceSquareTable pieceSquareTable;

// The same by the 4-bit piece field of a move word (a negative code n at
// 16 + n), for making moves: the square values signed as squareScore counts
// them (White's pieces add, Black's take away), and the material values. The
// field values that are no piece hold zeros.
using SignedSquareTable = std::array<std::array<std::int8_t, 64>, 16>;
extern const SignedSquareTable squareScoreByField;
extern const std::array<std::uint16_t, 16> materialByField;

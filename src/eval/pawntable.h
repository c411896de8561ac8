#pragma once
// The pawn table: the evaluation's terms that depend on the two pawn sets
// alone, kept for the pawn formations met lately. An entry is a function of
// its key, the pawn sets, and nothing else, so whatever the table holds the
// evaluation comes out the same: the table only saves the work.

#include <cstdint>

#include "board/position.h"

constexpr int PawnTableBits = 13;
constexpr int PawnTableSize = 1 << PawnTableBits;  // entries

struct PawnEntry {
  Bitboard whitePawns, blackPawns;      // the key
  std::int16_t structure;               // doubled, isolated and passed pawns, centipawns for White
  std::uint8_t whiteFiles, blackFiles;  // bit f set when file f holds a pawn of the colour
};

struct PawnTable {
  PawnEntry entries[PawnTableSize];
};

// The terms of a formation.
PawnEntry pawnEntry(Bitboard whitePawns, Bitboard blackPawns);

// The entry of the position's formation, filled first unless the table holds it.
inline const PawnEntry& probePawnTable(PawnTable& table, const Position& pos) {
  const Bitboard white = pos.WhitePawns, black = pos.BlackPawns;
  const std::uint64_t mixed = white * 0x9E3779B97F4A7C15ull ^ black * 0xC2B2AE3D27D4EB4Full;
  PawnEntry& entry = table.entries[mixed >> (64 - PawnTableBits)];
  if (entry.whitePawns != white || entry.blackPawns != black) [[unlikely]]
    entry = pawnEntry(white, black);
  return entry;
}

// Every entry made the entry of a formation no position has (a square in
// both pawn sets).
void clearPawnTable(PawnTable& table);

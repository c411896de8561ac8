#pragma once
// The pawn table: the evaluation's terms that depend on the two pawn sets
// alone, kept for the pawn formations met lately. An entry is a function of
// its key, the pawn sets, and nothing else, so whatever the table holds the
// evaluation comes out the same: the table only saves the work.

#include <array>
#include <cstdint>

#include "board/position.h"
#include "board/zobrist.h"

constexpr int PawnTableBits = 13;
constexpr int PawnTableSize = 1 << PawnTableBits;  // entries

// A king's shelter counts on the b, c and g squares and in the corners of its
// first rank: the entry holds it for each (a, b, c, g, h), and 0 for a king
// anywhere else. shelterSlot gives the place in the arrays of a White king's
// square, and of a Black king's square ^ 56.
constexpr int ShelterSlots = 6;
extern const std::array<std::uint8_t, 64> shelterSlot;

struct PawnEntry {
  Bitboard whitePawns, blackPawns;         // the key
  std::int16_t structure;                  // doubled, isolated and passed pawns, centipawns for White
  std::uint8_t whiteFiles, blackFiles;     // bit f set when file f holds a pawn of the colour
  std::int8_t whiteShelter[ShelterSlots];  // by shelterSlot of the king's square, centipawns
  std::int8_t blackShelter[ShelterSlots];  // ... for Black, positive
};

struct PawnTable {
  PawnEntry entries[PawnTableSize];
};

// Bit f set when file f holds a square of the set.
inline unsigned filesOf(Bitboard set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return static_cast<unsigned>(set & 0xFF);
}

// The terms of a formation.
PawnEntry pawnEntry(Bitboard whitePawns, Bitboard blackPawns);

// The entry of the position's formation, filled first unless the table holds it.
inline const PawnEntry& probePawnTable(PawnTable& table, const Position& pos) {
  const Bitboard white = pos.WhitePawns, black = pos.BlackPawns;
  PawnEntry& entry = table.entries[pawnFormationHash(white, black) >> (64 - PawnTableBits)];
  if (entry.whitePawns != white || entry.blackPawns != black) [[unlikely]]
    entry = pawnEntry(white, black);
  return entry;
}

// Every entry made the entry of a formation no position has (a square in
// both pawn sets).
void clearPawnTable(PawnTable& table);

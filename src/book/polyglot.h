#pragma once
// Polyglot opening books: a file of 16-byte entries sorted by key, each a
// position's Polyglot key, a move, a weight and a learning field, all
// numbers highest byte first. A position's moves are its entries; the
// engine chooses among them in proportion to their weights.

#include <cstdint>
#include <cstdio>

#include "board/position.h"
#include "board/zobrist.h"

struct PolyglotEntry {
  Key key;
  std::uint16_t move;  // to file, to row, from file, from row (3 bits each), promotion (3 bits)
  std::uint16_t weight;
  std::uint32_t learn;
};

constexpr int PolyglotEntrySize = 16;
constexpr int MaxBookEntries = 64;  // of one position; more are not read

// Whether an open file reads as a Polyglot book rather than a text book: its
// size is a whole number of entries and its first entry is no line of text.
bool looksLikePolyglot(std::FILE* file);

// The entries of `key` (binary search in the sorted file), at most
// `capacity`; returns how many.
int readPolyglotEntries(std::FILE* file, Key key, PolyglotEntry* entries, int capacity);

// The coordinate text of an entry's move in `pos` ("e1g1" for the format's
// king-takes-rook castling, a promotion letter when there is one); false for
// the empty move.
bool polyglotMoveText(const Position& pos, std::uint16_t move, char* text);

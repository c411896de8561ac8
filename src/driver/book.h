#pragma once
// The opening book, book.txt: lines of coordinate moves from the start
// position, keyed by movesPlayed. The first move of a game is a weighted
// random choice that does not read the file.

#include <cstdio>

#include "board/position.h"
#include "movegen/move.h"

extern std::FILE* bookFile;

bool openBook(const char* path);  // false if it cannot be opened
void closeBook();

// Pseudo-random integers 0 to 32767, seeded once at start-up.
void seedBookRandom(unsigned seed);
int bookRandom();

// The book's move for the position reached by movesPlayed, completed from the
// board; BlankEntry (and useBook off) when the book has nothing to say.
MoveEntry bookMove(const Position& pos);

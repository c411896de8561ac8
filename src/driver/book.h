#pragma once
// The opening book, book.txt: lines of coordinate moves from the start
// position, keyed by movesPlayed. The first move of a game is a weighted
// random choice that does not read the file.
//
// A line matches when its first characters are the whole of movesPlayed; the
// first block of consecutive matching lines is chosen from uniformly, and the
// reply is the word after the matched text. The file is read in pieces of 259
// characters, each piece taken as a line, and a last line without a newline is
// never used. Only legal replies are played: a bad book file costs a book move,
// never an illegal one.

#include <cstdio>

#include "board/makemove.h"
#include "board/move.h"
#include "board/position.h"
#include "driver/game.h"

constexpr int BookLineSize = 260;  // read buffer: a piece of at most 259 characters and its zero
constexpr int BookRandomMax = 32767;

struct Book {
  std::FILE* file;       // null without a book
  unsigned randomState;  // of the 15-bit generator
};

bool openBook(Book& book, const char* path);  // false if it cannot be opened
void closeBook(Book& book);

// Pseudo-random integers 0 to BookRandomMax, seeded once at start-up.
void seedBookRandom(Book& book, unsigned seed);
int bookRandom(Book& book);

// The book's move for the game's position, looked up by its movesPlayed: the
// generated entry (so a promotion is the queen). BlankEntry, with useBook
// switched off, when no line fits or the fitting line ends; the empty move
// {0, 0}, with useBook left on, when the reply is not a legal move of the
// position. The legality trial counts as a move made.
MoveEntry bookMove(Book& book, Game& game, MoveCounters& counters);

// What the book could answer after the game `movesPlayed`: the distinct
// reply texts of the block the book would choose from (the weighted table
// before the first move), in book order, at most `capacity` of them; each
// with the share of lines (or the weight) in percent. Returns how many.
struct BookReply {
  char text[8];
  int percent;
};
int listBookReplies(Book& book, const char* movesPlayed, BookReply* replies, int capacity);

// The generated entry with the from and to squares of `move` if making it
// leaves the mover's king unattacked; the empty move otherwise (also when the
// side to move could capture the enemy king).
MoveEntry matchLegalMove(const Position& pos, Move move, MoveCounters& counters);

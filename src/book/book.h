#pragma once
// The opening book. A Polyglot book (book/polyglot.h) knows positions by
// their keys, wherever they come from; a text book, book.txt, is described
// here.
//
// The text book: lines of coordinate moves from the start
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

constexpr int BookLineSize = 260;  // read buffer: a piece of at most 259 characters and its zero
constexpr int BookRandomMax = 32767;

struct Book {
  std::FILE* file;       // null without a book
  unsigned randomState;  // of the 15-bit generator
  bool polyglot;         // the file is a Polyglot book, not a text book
  bool namedPromotions;  // the front end can announce an under-promotion (else a promotion is the queen)
};

bool openBook(Book& book, const char* path);  // false if it cannot be opened
void closeBook(Book& book);

// Pseudo-random integers 0 to BookRandomMax, seeded once at start-up.
void seedBookRandom(Book& book, unsigned seed);
int bookRandom(Book& book);

// What the book says of a position.
enum class BookAnswer {
  Move,       // `entry` is the book's move, a legal generated move
  NotLegal,   // the book's reply is no legal move here: the search plays this turn, the book stays in use
  OutOfBook,  // the book knows nothing more of this game
};
struct BookResult {
  BookAnswer answer;
  MoveEntry entry;  // the move when answer is Move, else BlankEntry
};

// The book's move for the position reached by the game `movesPlayed` ("e2e4
// e7e5 ...", the text book's key; a Polyglot book reads the position's key).
// The legality trial counts as a move made.
BookResult bookMove(Book& book, const Position& pos, const char* movesPlayed, MoveCounters& counters);

// What the book could answer in the game's position: for a text book the
// distinct reply texts of the block it would choose from (the weighted table
// before the first move), in book order; for a Polyglot book the moves of the
// position's entries. At most `capacity` of them, each with its share in
// percent (of the lines, or of the weights). Returns how many.
struct BookReply {
  char text[8];
  int percent;
};
int listBookReplies(Book& book, const Position& pos, const char* movesPlayed, BookReply* replies, int capacity);

// The generated entry with the from and to squares of `move` if making it
// leaves the mover's king unattacked; NoMove otherwise (also when the
// side to move could capture the enemy king).
MoveEntry matchLegalMove(const Position& pos, Move move, MoveCounters& counters);

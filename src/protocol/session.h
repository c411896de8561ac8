#pragma once
// What the later protocols (xboard protocol 2, UCI) share: the game as the
// position it began from and the moves since (for take-back and for UCI's
// "position ... moves ..."), move texts with their promotion letter, times
// from the GUI held in range, and output written to the console and the log.

#include <cstdarg>

#include "engine/engine.h"
#include "notation/movetext.h"
#include "protocol/linesource.h"
#include "rules/gameend.h"

constexpr int MaxGamePlies = 2048;  // moves kept for take-back

struct SessionGame {
  Position start;
  bool fromStandardStart;  // the text book knows only games from the initial position
  bool ownBook;            // the GUI's "OwnBook" option
  Move moves[MaxGamePlies];
  int plies;
};

// The game from `start` with no move made; the book is used only from the
// initial position (and when the GUI wants it).
void beginSessionGame(Engine& engine, SessionGame& session, const Position& start);

// Whether the book is to be used: the GUI wants it, it is open, and it knows
// the game (a text book only games from the initial position).
void updateBookUse(Engine& engine, const SessionGame& session);

// Makes a legal move in the game and keeps every record of it.
void playSessionMove(Engine& engine, SessionGame& session, Move move);

// Takes `count` plies back by playing the game again from its start; false
// when there are not so many (nothing changes then).
bool takeBackPlies(Engine& engine, SessionGame& session, int count);

// The start position of a game in the variant: the standard one, or in
// Chess960 the standard arrangement under its rules (a GUI sets up others).
void setVariantStart(Position& pos, Variant variant);

// The legal move a coordinate text ("e2e4", "e7e8n") names in `pos`, or 0.
Move legalMoveFor(const Position& pos, const char* text);

// A word that reads as a coordinate move, with or without a promotion letter.
bool isMoveText(const char* word, int length);

// A move's text in a buffer of its own, for one use in an argument list.
struct MoveText {
  explicit MoveText(Move move);
  const char* c_str() const { return text; }
  char text[LongMoveTextSize];
};

// Appends to a line of fixed size; what does not fit is dropped.
struct LineBuilder {
  char text[2 * MaxLineLength];
  int used = 0;
  void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// A line to the GUI, written into the log (and flushed) before it goes out:
// the GUI may end the engine as soon as it has read it.
void sendLine(Engine& engine, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The engine's clock now, in milliseconds.
inline long millisNow(const Engine& engine) { return readClock(engine.clock); }

// Times from the GUI in milliseconds, held within a range that no clock
// arithmetic overflows; text that is no number counts as 0.
long millisFrom(const char* text, double millisPerUnit);
long clampMillis(double millis);

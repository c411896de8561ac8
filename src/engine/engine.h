#pragma once
// The engine: every record it keeps, start-up and shutdown, and the choice
// of its move (book or search), which every protocol shares.

#include <cstdio>

#include "base/clock.h"
#include "base/console.h"
#include "base/log.h"
#include "book/book.h"
#include "engine/game.h"
#include "engine/style.h"
#include "engine/time.h"
#include "search/classic/classic.h"
#include "search/state.h"
#include "search/strong/search.h"

// Play below full strength, for people: a level in Elo on the scale of
// Stockfish's own limited levels (UCI_LimitStrength, UCI_Elo), which the
// engine's were measured against in games.
constexpr int MinLevelElo = 1350, MaxLevelElo = 2500;

struct Engine {
  Console console;        // the protocol channel
  Log log;                // the game log
  Clock clock;            // real time
  Game game;              // position, game records and settings
  TimeControl time;       // clock settings and the turn's budget
  Book book;              // the book file and its random generator
  SearchState search;     // the search's interface: limits, report hooks, counters, stop flag
  ClassicSearch classic;  // the classic style's tables
  SearchStyle style;      // which search plays
  StrongSearch strong;    // the strong style's table and threads, set up when first chosen
  int hashMegabytes;      // the strong style's table size
  int threads;            // the strong style's search threads
  int depthCap;           // from the setup
  int hashCap;            // from the setup
  int threadCap;          // from the setup
  int lastScore;          // of the last search, for the side that was to move in it: what a draw offer is weighed by
  bool limitStrength;     // play at levelElo, not at full strength
  int levelElo;           // MinLevelElo to MaxLevelElo
  std::uint64_t levelRandom;  // the state of the generator that chooses among a level's lines
};

// What a run is given; the defaults are the program's own.
struct EngineSetup {
  std::FILE* input = stdin;
  std::FILE* output = stdout;
  const char* logPath = "logfile.txt";  // null: no log
  const char* bookPath = "book.txt";    // null: no book
  // Without a --log switch: the log waits until the GUI's first lines show
  // its protocol, then goes to logPath (protocol 1) or to a file of its own
  // in the user's state folder (protocol 2, UCI; engine/files.h).
  bool logByProtocol = false;
  // Without a --book switch: a later protocol without a book in the working
  // folder reads the installed one.
  bool bookFallback = false;
  // The style was chosen by a switch; otherwise the later protocols play strong.
  bool styleChosen = false;
  // Speak xboard protocol 2 from the first line, for GUIs that never send "protover".
  bool speakXboard = false;
  Clock clock = MonotonicClock;
  bool seedFromTime = true;  // the book's generator from the wall clock, else from bookSeed
  unsigned bookSeed = 0;
  SearchStyle style = SearchStyle::Classic;
  int hashMegabytes = DefaultHashMegabytes;
  int threads = 1;
  // The deepest iteration any search of the later protocols may start
  // (fuzzing keeps every search small with it).
  int depthCap = MaxDepth;
  // The largest table and the most threads the protocol options may ask for
  // (fuzzing keeps them small).
  int hashCap = MaxHashMegabytes;
  int threadCap = MaxThreads;
};

// The two ends of a run: start-up puts every record into its start state
// and opens the files; shutdown closes them. Every record is set up afresh,
// so a record can run many times. The search reports to no one until a
// protocol sets its hooks.
void startEngine(Engine& engine, const EngineSetup& setup);
void stopEngine(Engine& engine);

// The engine's move in the game's position: the book's while it has one,
// otherwise the search's within the limits already set in engine.search.
// BlankEntry when even the search finds nothing.
MoveEntry chooseEngineMove(Engine& engine);

// The search alone, in `pos` after the game `record`, within the limits set.
MoveEntry searchEngineMove(Engine& engine, Position& pos, const GameRecord& record);

// The log of a run whose setup left its place to the protocol, once the
// protocol is known: logPath for protocol 1, the state folder for the later
// ones. Nothing happens when the log has its place already.
void placeLog(Engine& engine, bool laterProtocol);

// The value of a move the engine plays unsearched (a book move, the only
// legal move, a mate in one), for the side to move in `pos`, for a report:
// a mate in one ply when it mates, else the style's evaluation of the
// position it leads to.
int unsearchedMoveValue(const Engine& engine, const Position& pos, Move move);

// After every move the engine plays, in every protocol: the classic
// history ages.
void afterEngineMove(Engine& engine);

// A new game for the searches: the classic history, the strong style's
// table and histories and the last score are forgotten.
void forgetSearches(Engine& engine);

// The strong style's table and histories emptied (a GUI's "Clear Hash").
void clearHash(Engine& engine);

// Playing strength: full, or the level of `elo` (held within the range).
void setStrengthLimit(Engine& engine, bool limit, int elo);

// Style settings, what the protocol options call; each may be called between
// searches at any time. The strong style's table and threads are set up
// when the style is first chosen, at the sizes last set.
void setSearchStyle(Engine& engine, SearchStyle style);
void setHashMegabytes(Engine& engine, int megabytes);  // 1 to MaxHashMegabytes; clears the table
void setSearchThreads(Engine& engine, int threads);    // 1 to MaxThreads

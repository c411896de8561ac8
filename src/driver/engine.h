#pragma once
// The engine: every record it keeps, start-up, the game loop and shutdown.

#include <cstdio>

#include "base/clock.h"
#include "base/log.h"
#include "driver/book.h"
#include "driver/console.h"
#include "driver/game.h"
#include "driver/linesource.h"
#include "driver/style.h"
#include "driver/timecontrol.h"
#include "rules/gameend.h"
#include "search/state.h"
#include "search/strong.h"

struct Engine {
  Console console;      // the protocol channel
  Log log;              // the game log
  Clock clock;          // real time
  Game game;            // position, game records and settings
  TimeControl time;     // clock settings and the turn's budget
  Book book;            // the book file and its random generator
  SearchState search;   // counters, tables and limits of the search
  InputReader reader;   // reads the input on a thread of its own once a later protocol is spoken
  SearchStyle style;    // which search plays
  StrongSearch strong;  // the strong style's table and threads, set up when first chosen
  int hashMegabytes;    // the strong style's table size
  int threads;          // the strong style's search threads
  int depthCap;         // from the setup
  int hashCap;          // from the setup
  int threadCap;        // from the setup
};

// What a run is given; the defaults are the program's own.
struct EngineSetup {
  std::FILE* input = stdin;
  std::FILE* output = stdout;
  const char* logPath = "logfile.txt";  // null: no log
  const char* bookPath = "book.txt";    // null: no book
  Clock clock = MonotonicClock;
  bool seedFromTime = true;  // the book's generator from the wall clock, else from bookSeed
  unsigned bookSeed = 0;
  // Where the later protocols read their lines once the GUI has chosen one;
  // null: a reader thread on `input`.
  LineSource* lines = nullptr;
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

// Runs the engine until "quit" or the end of input; returns the exit status
// (0). Every record is set up afresh, so a record can run many times.
int runEngine(Engine& engine, const EngineSetup& setup);

// The two ends of a run: start-up puts every record into its start state
// and opens the files; shutdown closes them.
void startEngine(Engine& engine, const EngineSetup& setup);
void stopEngine(Engine& engine);

// After a ply: prints the result line and switches the engine off when the
// game is over.
GameResult checkGameEnd(Engine& engine);

// The engine's move in the game's position: the book's while it has one,
// otherwise the search's within the limits already set in engine.search.
// BlankEntry when even the search finds nothing.
MoveEntry chooseEngineMove(Engine& engine);

// The search alone, in `pos` after the game `record`, within the limits set.
MoveEntry searchEngineMove(Engine& engine, Position& pos, const GameRecord& record);

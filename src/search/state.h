#pragma once
// The state of one search: the move counters, one move list per ply, the
// triangular principal-variation table, the history and killer tables, the
// evaluation's pawn table, the stop flag, and the limits the search keeps
// to. The search prints nothing: it reports through the hooks its front end
// puts in `report`.
//
// Scores are centipawns for the side to move. -ScoreBound and ScoreBound bound
// a full window; ply - ScoreBound is being mated at that ply; ScoreBound - ply
// answers an illegal previous move (the side to move can take the king).

#include <cstdint>

#include "base/clock.h"
#include "board/makemove.h"
#include "board/move.h"
#include "eval/pawntable.h"
#include "search/history.h"

constexpr int ScoreBound = 32768;
constexpr int MateFound = ScoreBound - 100;  // root values above this are a mate for the engine

// Plies to the mate a value announces: positive when the side to move mates,
// negative when it is mated, 0 for no mate.
constexpr int matePlies(int value) {
  return value > MateFound ? ScoreBound - value : value < -MateFound ? -(ScoreBound + value) : 0;
}

constexpr int MaxDepth = 35;         // deepest iteration
constexpr int PvColumns = 36;        // principal-variation rows are copied and reported up to here
constexpr int DeepQuiescence = 35;   // quiescence nodes beyond this ply are reported
constexpr int ClockInterval = 1000;  // moves made between clock polls
constexpr int ClockMargin = 30;      // centiseconds of the budget left unused

struct SearchLimits {
  Clock clock;              // real time
  long turnStart;           // clock reading when the turn began
  int centisecondsPerMove;  // the turn's budget
  int clockMargin;          // centiseconds of the budget left unused (ClockMargin unless a front end plans its own)
  int maxDepth;             // deepest iteration
  bool infinite;            // no clock stop: only the report's poll ends the search (analysis, pondering)
  // The strong style's two limits from turnStart, 0 when the front end sets
  // none (the budget then serves as the hard limit): no iteration begins
  // after the soft limit, and the search stops at once at the hard one.
  int softCentiseconds;
  int hardCentiseconds;
};

// Where the root stands, for a front end that reports progress on request.
struct SearchProgress {
  int depth;      // the iteration under way
  int moveIndex;  // root moves searched in it so far
  int moveCount;  // root moves in all
  Move move;      // the root move being searched
};

// The search's output, filled by its front end; a null hook is skipped.
struct SearchReport {
  void* context;
  // After every iteration: its depth and value, the moves made so far, and
  // the principal variation pv[0 .. length - 1].
  void (*iteration)(void* context, int depth, int value, std::uint64_t nodes, const MoveEntry* pv, int length);
  // A quiescence node unusually far from the root.
  void (*deepQuiescence)(void* context, const Position& pos, int ply, std::uint64_t nodes);
  // Asked at every clock poll: true when the search must stop at once (the
  // front end has read a command that ends it).
  bool (*poll)(void* context);
};

struct SearchState {
  MoveCounters counters;  // ply, node and nodeCountdown, shared with every move made outside the search
  bool stopSearch;        // the time is up: unwind
  SearchLimits limits;
  SearchReport report;
  SearchProgress progress;
  HistoryTables history;
  PawnTable pawns;  // pawn terms of the formations met, for the evaluation
  int pvLength[MaxPly];
  MoveEntry pvTable[MaxPly][MaxPly];  // [0][0] is the remembered best root move
  MoveList plyMoveLists[MaxPly];
};

// Start values of the whole record, as at start-up; the front end's hooks
// (report, counters.log) are kept.
void resetSearchState(SearchState& s);

// A new game: the history cleared and no remembered best move.
void startSearchGame(SearchState& s);

// Start of every search: clears the principal variation and the killers.
void resetSearchTables(SearchState& s);

// Sets stopSearch once the turn's budget is spent or the report's poll says
// so; reloads nodeCountdown.
void checkClock(SearchState& s);

// The principal-variation step: `e` is the best move of the node at `atPly`.
void updatePrincipalVariation(SearchState& s, int atPly, const MoveEntry& e);

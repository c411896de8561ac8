#pragma once
// The search's interface, the same for both styles (search/classic/ and
// search/strong/): the limits a front end sets, the hooks it reports
// through, and what it reads back (the move counters, the stop flag, where
// the root stands). The search prints nothing and stops by a flag.
//
// Scores are centipawns for the side to move. Reports give mates on one
// scale for both styles: ScoreBound - n mates in n plies, n - ScoreBound is
// mated in n plies.

#include <cstdint>

#include "base/clock.h"
#include "board/makemove.h"
#include "board/move.h"

constexpr int ScoreBound = 32768;
constexpr int MateFound = ScoreBound - 100;  // reported values beyond this in size are mates

constexpr int MaxDepth = 35;         // deepest iteration
constexpr int MaxPly = 128;          // plies from the root that the per-ply tables hold
constexpr int PvColumns = 36;        // principal-variation moves reported at most
constexpr int ClockInterval = 1000;  // moves made between clock polls
constexpr int ClockMargin = 30;      // centiseconds of the budget left unused
constexpr int MaxMultiPv = 128;      // principal variations a search can be asked for

// Moves to the mate a reported value announces: n > 0 when the side to move
// mates in n moves, -n when it is mated in n, 0 for no mate.
constexpr int movesToMate(int value) {
  return value > MateFound ? (ScoreBound - value + 1) / 2 : value < -MateFound ? -((ScoreBound + value + 1) / 2) : 0;
}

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
  // The front end can announce an under-promotion (protocol 1's move text
  // cannot): the strong style then searches them too.
  bool underPromotions;
  int multiPv;    // principal variations to find and report, best first (the classic style finds 1)
  int mateMoves;  // stop once a mate in at most this many moves is proven; 0 for no such goal
  // Below full strength (the strong style): the search stops after maxNodes
  // nodes (0: no such limit) on one thread, and finds levelLines lines to
  // choose from (0: none beyond multiPv), of which it reports multiPv.
  std::uint64_t maxNodes;
  int levelLines;
  // The root moves to search (UCI's searchmoves, xboard's exclude and
  // include), as generated; none listed, or none of them legal: every move.
  int searchMoveCount;
  Move searchMoves[MaxMoves];
};

// Whether the limits let the root search `move` (generated, with its promotion).
bool isSearchedRootMove(const SearchLimits& limits, Move move);

// The strong style's limits, in centiseconds from turnStart, -1 for none:
// the hard one from the front end, or else the budget less the margin; the
// soft one from the front end, or else half the hard one.
long hardLimit(const SearchLimits& limits);
long softLimit(const SearchLimits& limits);

// Where the root stands, for a front end that reports progress on request.
struct SearchProgress {
  int depth;      // the iteration under way
  int moveIndex;  // root moves searched in it so far
  int moveCount;  // root moves in all
  Move move;      // the root move being searched
};

// What an iteration found, as a report hands it on.
struct IterationInfo {
  int multiPv;          // which principal variation, 1 for the best
  int depth;            // the iteration's nominal depth
  int selDepth;         // the deepest ply from the root it reached
  int value;            // for the side to move, mates as above
  std::uint64_t nodes;  // s.counters.node when it ended
  const Move* pv;       // its principal variation, pv[0 .. pvLength - 1]
  int pvLength;         // at most PvColumns
  int hashPermille;     // how full the transposition table is, -1 without one
};

// The search's output, filled by its front end; a null hook is skipped.
struct SearchReport {
  void* context;
  void (*iteration)(void* context, const IterationInfo& info);  // after every iteration
  // A quiescence node unusually far from the root (the classic style).
  void (*deepQuiescence)(void* context, const Position& pos, int ply, std::uint64_t nodes);
  // Asked at every clock poll: true when the search must stop at once (the
  // front end has read a command that ends it).
  bool (*poll)(void* context);
};

struct SearchState {
  MoveCounters counters;  // ply, node and nodeCountdown, shared with every move made outside the search
  bool stopSearch;        // the time is up, or the front end said so: unwind
  SearchLimits limits;
  SearchReport report;
  SearchProgress progress;
};

// Start values of the whole record, as at start-up; the front end's hooks
// (report, counters.log) are kept.
void resetSearchState(SearchState& s);

#pragma once
// The strong search: the engine's second style, for the strongest play.
// Iterative deepening with aspiration windows over a principal-variation
// search with a shared transposition table, check extension, null-move
// pruning, late-move reductions, futility pruning and static exchange
// evaluation, and a quiescence search whose stand-pat value raises alpha;
// repetitions and the fifty-move rule are draws inside the tree. Several
// threads search the same root at once, sharing only the table (each with
// its own position, history and move lists), and the first thread decides.
//
// It keeps to the same limits and reports through the same hooks as the
// classic search (search/state.h), with a soft and a hard time limit.
// Scores are centipawns for the side to move; mate scores are counted from
// the root: StrongMate - n mates in n plies, n - StrongMate is mated in n.
// The report hooks get mates as the classic search reports them
// (ScoreBound - n, search/state.h), so front ends read both styles alike.

#include <atomic>
#include <cstdint>
#include <memory>

#include "board/move.h"
#include "board/position.h"
#include "board/zobrist.h"
#include "eval/strong/tapered.h"
#include "rules/gamerecord.h"
#include "search/state.h"
#include "search/strong/tt.h"

constexpr int StrongInfinity = 32001;
constexpr int StrongMate = 32000;
constexpr int StrongMateBound = StrongMate - MaxPly;  // scores beyond this in size are mates
constexpr int MaxThreads = 64;

// A score of this search on the scale the reports use (search/state.h).
int reportedValue(int score);

// A principal variation from the root, with its score.
struct StrongLine {
  int score;
  int length;
  Move pv[MaxPly];
};

// Static values of positions evaluated lately, by key: a position met
// again has often left no table entry (a node that stands pat or fails high
// at once stores none), and its evaluation costs far more than a look here.
// The key's low bits are the index; an entry holds the key's upper 48 bits
// and the value in the low 16, 0 for none.
struct StaticValueCache {
  static constexpr int Bits = 14;  // 128 KB
  std::uint64_t entries[1 << Bits];
};

// The correction history's entries per side: pawn formations, or one colour's other pieces, by
// their hash's top bits.
constexpr int StrongCorrectionBits = 14;

// One search thread's own records.
struct StrongWorker {
  Key path[HistorySize + MaxPly + 2];  // keys of the game's positions, then of the tree's
  int pathRoot;                        // index of the root's key in path
  std::int16_t history[2][64 * 64];    // [side][from + 64 * to]: quiet move success
  Move killers[MaxPly][2];
  Move counterMoves[13 * 64];  // [previous move's piece + 6][its target]: the reply that refuted it
  // [a move's piece + 6][its target] of the move one and two plies before,
  // then of a quiet reply: how well the reply did after that move.
  std::int16_t continuation[13 * 64][13 * 64];
  Move playedMove[MaxPly];         // the move made at each ply on the way, 0 for a null move
  std::uint16_t excluded[MaxPly];  // packed: the move a singular test leaves out at the ply, else 0
  int staticEval[MaxPly];
  // [side to move][pawn formation]: what searches found the static value off
  // by, a running average in 64ths of a centipawn.
  std::int16_t correction[2][1 << StrongCorrectionBits];
  // [side to move][colour][that colour's pieces but pawns]: the same.
  std::int16_t pieceCorrection[2][2][1 << StrongCorrectionBits];
  bool inCheckAt[MaxPly];  // the side to move is in check at the ply: set by the node before, read by the node
  StrongPawnTable pawnTable;
  StaticValueCache staticValues;
  int pvLength[MaxPly];
  Move pv[MaxPly][MaxPly];
  MoveList moves[MaxPly];
  int moveScores[MaxPly][MaxMoves];
  std::atomic<std::uint64_t> nodes;  // written by the worker, read by the first thread
  int completedDepth;
  int selDepth;
  bool isMain;
  StrongLine lines[MaxMultiPv];  // the first thread's principal variations of the last depth, best first
  StrongLine found[MaxMultiPv];  // those of the depth under way, in the order found
};

// The style's whole record: the table, the threads' records and the settings.
struct StrongSearch {
  TranspositionTable table;
  int threads;
  std::unique_ptr<StrongWorker> workers[MaxThreads];
  std::atomic<bool> stop;
  bool searched;  // a search ran since the table and histories were last cleared
  int megabytes;  // the table's size as last set
  int lineCount;  // lines the last search found: workers[0]->lines, best first
};

// Setting up: once with the table size and thread count, and again whenever
// either changes (never during a search).
void setUpStrongSearch(StrongSearch& strong, int hashMegabytes, int threads);
void resizeStrongTable(StrongSearch& strong, int megabytes);  // clears the table too
void setStrongThreads(StrongSearch& strong, int threads);     // 1 to MaxThreads
void clearStrongSearch(StrongSearch& strong);                 // a new game: table and histories

// The engine's move with its score, or BlankEntry when there is none (no
// legal move, or the side to move could capture the enemy king). Reads
// s.limits, calls s.report's hooks from the calling thread only, counts
// the nodes of all threads into s.counters.node and sets s.stopSearch when
// the clock or the front end ended the search.
MoveEntry searchStrong(StrongSearch& strong, SearchState& s, Position& pos, const GameRecord& game);

// For tuning the evaluation on quiet positions: the quiescence search's
// value of `pos` for the side to move, and in `leaf` the position its
// principal variation ends in (pos itself when standing pat is best). The
// same moves and pruning as in the search's quiescence, but no table, so
// the answer depends on the position alone. A mate's value means the line
// ends in the mate.
int quiescenceLeaf(const Position& pos, Position& leaf);

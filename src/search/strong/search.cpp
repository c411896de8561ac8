#include "search/strong/search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/tables.h"
#include "eval/strong/tapered.h"
#include "movegen/generate.h"
#include "movegen/tactical.h"
#include "search/strong/see.h"

namespace {

// Step sizes and margins of the search, in plies and centipawns. The Elo
// figures at the steps below are what each part won in games against the
// same search without it (the project's strength page has the matches).
constexpr int AspirationDepth = 5;    // iterations from here on start with a narrow window
constexpr int AspirationWindow = 20;  // half its width at first; doubled on each failure
constexpr int ReverseFutilityDepth = 7;
constexpr int ReverseFutilityMargin = 80;  // per ply of depth
constexpr int NullMoveDepth = 3;
constexpr int NullMoveReduction = 3;  // plies, and one more per NullMoveDepthShare of depth
constexpr int NullMoveDepthShare = 4;
constexpr int NullMoveEvalScale = 200;     // one more ply of reduction per this much above beta,
constexpr int NullMoveEvalReductions = 3;  // at most this many
constexpr int FutilityDepth = 6;
constexpr int FutilityBase = 100;
constexpr int FutilityMargin = 90;  // per ply of depth
constexpr int LateMoveDepth = 6;    // quiet moves beyond a count are skipped up to this depth,
constexpr int LateMoveBase = 3;     // the count being (LateMoveBase + depth^2), halved when not improving
constexpr int SeePruningDepth = 6;
constexpr int SeeQuietMargin = 60;     // a quiet move may lose this much per ply of depth
constexpr int SeeCaptureMargin = 100;  // a capture this much per ply
constexpr int ReductionDepth = 3;
constexpr double ReductionBase = 0.75;  // late-move reduction: base + ln(depth) ln(move number) / divisor
constexpr double ReductionDivisor = 2.25;
constexpr int HistoryReductionScale = 5000;  // a ply less reduction per this much quiet history,
constexpr int HistoryReductions = 2;         // at most this many plies either way
constexpr int InternalReductionDepth = 6;    // without a table move a node searches a ply less from here
constexpr int SingularDepth = 8;             // the table move may be extended from here,
constexpr int SingularTableDepth = 3;        // when its entry is at most this much shallower,
constexpr int SingularMargin = 2;            // and no other move reaches its score less this per ply
constexpr int CorrectionGrain = 64;          // the correction history's entries count in this part of a centipawn,
constexpr int CorrectionMax = 256;           // at most this many centipawns either way
constexpr int CorrectionWeights = 256;       // a search of depth d moves its entry (d + 1) / this of the way,
constexpr int CorrectionWeightMax = 16;      // at most this much
constexpr int DeltaMargin = 150;             // quiescence: captures that cannot reach alpha by this are skipped
constexpr int HistoryLimit = 16384;
constexpr int HistoryBonusCap = 400;   // a cut-off's history bonus: depth squared, at most this,
constexpr int HistoryBonusScale = 32;  // times this
constexpr int QuietsRemembered = 64;   // quiet moves tried before a cut-off, which lose history
constexpr int MateStopMargin = 4;      // plies beyond twice the mate distance before a found mate ends the search
constexpr int NodesPerPoll = 1024;

// Move ordering scores, in bands.
constexpr int TableMoveScore = 1 << 30;
constexpr int GoodCaptureScore = 1 << 28;  // plus most valuable victim, least valuable attacker
constexpr int KillerScore = 1 << 27;       // first killer + 2, second + 1, counter-move + 0
constexpr int BadCaptureScore = -(1 << 28);
constexpr int CaptureOrderSpan = 1000;  // captureOrder stays above -CaptureOrderSpan
constexpr int VictimScale = 16;         // captureOrder: sixteenths of a pawn of the victim, less the mover's kind

// Losing captures and under-promotions: below every quiet move.
constexpr bool isBadCapture(int score) { return score < BadCaptureScore + CaptureOrderSpan; }

// Late-move reductions by depth and move number, filled once.
struct ReductionTable {
  int plies[64][64];
};

const ReductionTable& reductions() {
  static const ReductionTable table = [] {
    ReductionTable t{};
    for (int d = 1; d < 64; ++d)
      for (int m = 1; m < 64; ++m)
        t.plies[d][m] = static_cast<int>(ReductionBase + std::log(d) * std::log(m) / ReductionDivisor);
    return t;
  }();
  return table;
}

inline int absolute(int x) { return x < 0 ? -x : x; }

// Mate scores in the table are counted from the node, elsewhere from the root.
inline int scoreToTable(int score, int ply) {
  return score >= StrongMateBound ? score + ply : score <= -StrongMateBound ? score - ply : score;
}
inline int scoreFromTable(int score, int ply) {
  return score >= StrongMateBound ? score - ply : score <= -StrongMateBound ? score + ply : score;
}

// What a search thread reads and writes besides its own record.
struct Thread {
  StrongSearch& strong;
  StrongWorker& w;
  SearchState* s;  // the first thread's: clock, limits and hooks; null for the others
  std::uint64_t nodes;
  std::uint64_t baseNodes;  // the first thread's: s->counters.node when the search began
  int rootScore;
  Move rootBest;
  int rootMoves;         // legal moves at the root, for the progress report
  bool underPromotions;  // searched besides the queen's
  const SearchLimits& limits;
  bool restricted;          // the root searches only the moves the limits name
  int lineCount;            // principal variations to find (the first thread; the others find 1)
  int pvIndex;              // the one being searched: the root skips the first moves of the better ones
  std::uint64_t nodeLimit;  // the first thread stops the search here; 0 for no limit
};

bool sameMoveAndPromotion(Move a, Move b) { return sameMove(a, b) && movePromotion(a) == movePromotion(b); }

// Whether the root searches `m` in the line under way.
bool searchesAtRoot(const Thread& t, Move m) {
  if (t.restricted && !isSearchedRootMove(t.limits, m)) return false;
  for (int k = 0; k < t.pvIndex; ++k)
    if (sameMoveAndPromotion(t.w.found[k].pv[0], m)) return false;
  return true;
}

long searchCentiseconds(const SearchState& s) { return (readClock(s.limits.clock) - s.limits.turnStart) / 10; }

// The limits are read afresh at every look, since a front end may change
// them during the search (a ponder hit turns an endless search into a timed one).

// Counts a node; the first thread polls its clock and the front end now and then.
inline bool countNode(Thread& t) {
  ++t.nodes;
  t.w.nodes.store(t.nodes, std::memory_order_relaxed);
  // A node limit holds once the first depth is complete: even the weakest
  // level sees every move's immediate outcome.
  if (t.nodeLimit && t.nodes >= t.nodeLimit && t.w.completedDepth > 0)
    t.strong.stop.store(true, std::memory_order_relaxed);
  if (t.s && t.nodes % NodesPerPoll == 0) {
    SearchState& s = *t.s;
    // The node count of all threads, for a front end's node limit.
    std::uint64_t all = t.baseNodes;
    for (int k = 0; k < t.strong.threads; ++k) all += t.strong.workers[k]->nodes.load(std::memory_order_relaxed);
    s.counters.node = all;
    const long hard = hardLimit(s.limits);
    if (hard >= 0 && searchCentiseconds(s) >= hard) t.strong.stop.store(true, std::memory_order_relaxed);
    if (s.report.poll && s.report.poll(s.report.context)) t.strong.stop.store(true, std::memory_order_relaxed);
  }
  return t.strong.stop.load(std::memory_order_relaxed);
}

inline bool hasPieces(const Position& pos, int side) {
  return side == White ? (pos.WhiteKnights | pos.WhiteRookQueens | pos.WhiteBishopQueens) != 0
                       : (pos.BlackKnights | pos.BlackRookQueens | pos.BlackBishopQueens) != 0;
}

// The side to move has a pawn one step from promoting.
inline bool canPromote(const Position& pos) {
  return pos.sideToMove == White ? (pos.WhitePawns & Rank7) != 0 : (pos.BlackPawns & Rank2) != 0;
}

// The side has its king alone.
inline bool hasBareKing(const Position& pos, int side) {
  return !hasPieces(pos, side) && !(side == White ? pos.WhitePawns : pos.BlackPawns);
}

// The position repeats one since the last capture or pawn move.
inline bool isRepeated(const StrongWorker& w, int index, int fiftyCounter) {
  const Key key = w.path[index];
  const int oldest = index - fiftyCounter < 0 ? 0 : index - fiftyCounter;
  for (int i = index - 4; i >= oldest; i -= 2)
    if (w.path[i] == key) return true;
  return false;
}

inline int captureOrder(Move m) {
  const int victim = capturedKind(m);
  const int promotion = movePromotion(m);
  return VictimScale * (SeeValue[victim] + (promotion ? SeeValue[promotion] : 0)) / 100 - pieceKind(movePiece(m));
}

// Exchange loss is possible only when the mover is worth more than its victim.
inline bool mayLoseExchange(Move m) {
  const int victim = capturedKind(m);
  return SeeValue[pieceKind(movePiece(m))] > SeeValue[victim] && movePromotion(m) == PromotionNone;
}

// A move's piece and target, the index of the counter-move and continuation
// tables: (piece + 6) * 64 + to. The target and piece fields side by side
// read as one number, the piece's sign bit flipped, are (piece + 8) * 64 + to.
static_assert(PieceShift == ToShift + 6, "the piece field follows the target's");
inline int pieceTarget(Move m) { return static_cast<int>(((m >> ToShift) & 0x3FFu) ^ 0x200u) - 2 * 64; }

// The continuation rows of a node: those of the moves one and two plies
// before it, null where that move was a null move or there was none.
struct ContinuationRows {
  std::int16_t* rows[2];
};

inline ContinuationRows continuationRows(StrongWorker& w, int ply) {
  ContinuationRows c{{nullptr, nullptr}};
  for (int back = 1; back <= 2; ++back)
    if (ply >= back && w.playedMove[ply - back])
      c.rows[back - 1] = w.continuation[pieceTarget(w.playedMove[ply - back])];
  return c;
}

// A quiet move's entry in the history by side and squares: the squares
// field of the move word, as it stands, is the index.
inline int squaresIndex(Move m) { return static_cast<int>((m & SquaresMask) >> FromShift); }
inline std::int16_t& squareHistory(StrongWorker& w, int side, Move m) { return w.history[side][squaresIndex(m)]; }

// A continuation row of zeros, read in place of one that is not there.
constexpr std::int16_t NoContinuation[13 * 64] = {};

// Scores the moves for their order; returns how many are in the bad
// captures' band (isBadCapture), which comes after every quiet move. The
// table move, the killers and the counter-move are compared by the fields of
// the move word that tell moves apart; a1a1 stands for none, which no move
// has.
int scoreStrongMoves(Thread& t, const Position& pos, int ply, const MoveEntry* first, const MoveEntry* end,
                     std::uint16_t tableMove) {
  StrongWorker& w = t.w;
  int* scores = w.moveScores[ply];
  const Move previous = ply > 0 ? w.playedMove[ply - 1] : 0;
  const Move counter = previous ? w.counterMoves[pieceTarget(previous)] & SquaresMask : 0;
  const ContinuationRows rows = continuationRows(w, ply);
  const std::int16_t* const row0 = rows.rows[0] ? rows.rows[0] : NoContinuation;
  const std::int16_t* const row1 = rows.rows[1] ? rows.rows[1] : NoContinuation;
  const std::int16_t* const history = w.history[pos.sideToMove];
  const Move table = static_cast<Move>(packedFrom(tableMove)) << FromShift |
                     static_cast<Move>(packedTo(tableMove)) << ToShift | promotionField(packedPromotion(tableMove));
  const Move killer0 = w.killers[ply][0] & SquaresMask, killer1 = w.killers[ply][1] & SquaresMask;
  int bad = 0;
  int i = 0;
  for (const MoveEntry* e = first; e != end; ++e, ++i) {
    const Move m = e->move;
    const Move squares = m & SquaresMask;
    int score;
    if ((m & (SquaresMask | PromotionMask)) == table) {
      score = TableMoveScore;
    } else if (isQuiet(m)) {
      if (squares == killer0) {
        score = KillerScore + 2;
      } else if (squares == killer1) {
        score = KillerScore + 1;
      } else if (squares == counter) {
        score = KillerScore;
      } else {
        const int target = pieceTarget(m);
        score = history[squaresIndex(m)] + row0[target] + row1[target];
      }
    } else if (isUnderPromotion(m)) {
      score = BadCaptureScore + captureOrder(m);  // worth a look, seldom the best
    } else {
      score =
          (mayLoseExchange(m) && !exchangeAtLeast(pos, m, 0) ? BadCaptureScore : GoodCaptureScore) + captureOrder(m);
    }
    scores[i] = score;
    bad += isBadCapture(score);
  }
  return bad;
}

// Brings the best of entries [at, end) to `at`, with its score; of equals,
// the first. One pass with no branch on the scores: where the best lies
// cannot be foreseen, and each loop that stopped on finding a score cost a
// wrongly guessed branch.
inline void pickBest(MoveEntry* at, const MoveEntry* end, int* score) {
  const int count = static_cast<int>(end - at);
  int top = score[0], best = 0;
  for (int j = 1; j < count; ++j) {
    const bool higher = score[j] > top;
    top = higher ? score[j] : top;
    best = higher ? j : best;
  }
  if (best != 0) {
    const MoveEntry e = at[best];
    at[best] = at[0];
    at[0] = e;
    score[best] = score[0];
    score[0] = top;
  }
}

// Moves [at, end) with their scores, each quiet or in the bad captures'
// band (no quiet move scores that low): the bad ones moved to the front,
// and their end; or null, leaving the moves as they are, when two of the
// bad ones score the same.
MoveEntry* gatherBadCaptures(MoveEntry* at, const MoveEntry* end, int* score) {
  const int count = static_cast<int>(end - at);
  for (int j = 1; j < count; ++j)
    if (isBadCapture(score[j]))
      for (int k = 0; k < j; ++k)
        if (score[k] == score[j]) return nullptr;
  int kept = 0;
  for (int j = 0; j < count; ++j)
    if (isBadCapture(score[j])) {
      std::swap(at[kept], at[j]);
      std::swap(score[kept], score[j]);
      ++kept;
    }
  return at + kept;
}

inline void updateHistory(std::int16_t& entry, int bonus) {
  const int value = entry + bonus - entry * absolute(bonus) / HistoryLimit;
  entry = static_cast<std::int16_t>(value > HistoryLimit    ? HistoryLimit
                                    : value < -HistoryLimit ? -HistoryLimit
                                                            : value);
}

// A quiet move's histories after a cut-off: a bonus for the move that cut,
// a malus for those tried before it.
inline void rewardQuiet(StrongWorker& w, const ContinuationRows& c, int side, Move m, int bonus) {
  updateHistory(squareHistory(w, side, m), bonus);
  const int target = pieceTarget(m);
  for (std::int16_t* row : c.rows)
    if (row) updateHistory(row[target], bonus);
}

inline std::uint64_t& staticValueEntry(StrongWorker& w, Key key) {
  return w.staticValues.entries[key & ((1 << StaticValueCache::Bits) - 1)];
}

// The evaluation of `pos`, whose key is `key`, from the thread's recent ones
// when it is there. A value beyond 16 bits is not kept.
inline int staticValue(StrongWorker& w, const Position& pos, Key key) {
  constexpr std::uint64_t ValueMask = 0xFFFF;
  std::uint64_t& entry = staticValueEntry(w, key);
  if (((entry ^ key) & ~ValueMask) == 0 && entry != 0) return static_cast<std::int16_t>(entry & ValueMask);
  const int value = evaluateTapered(pos, &w.pawnTable);
  if (value == static_cast<std::int16_t>(value)) entry = (key & ~ValueMask) | static_cast<std::uint16_t>(value);
  return value;
}

// One side's pieces but its pawns, mixed for the correction history's
// index: its knights, the two slider sets and its king.
inline std::uint64_t pieceFormationHash(Bitboard knights, Bitboard bishopQueens, Bitboard rookQueens, Bitboard king) {
  return knights * 0x9E3779B97F4A7C15ull ^ bishopQueens * 0xC2B2AE3D27D4EB4Full ^ rookQueens * 0x165667B19E3779F9ull ^
         king * 0xD6E8FEB86659FD93ull;
}

// The correction history's entries of `pos`: by its pawn formation and by
// each side's other pieces. Without pawns there are none (all null): there
// the evaluation knows its dead draws and the endings have little in
// common, so the value is left as it is. A node in check, which has no
// static value, leaves them null too.
struct CorrectionEntries {
  std::int16_t* pawns;      // null for none
  std::int16_t* pieces[2];  // White's, Black's
};

inline CorrectionEntries correctionEntries(StrongWorker& w, const Position& pos) {
  if (!(pos.WhitePawns | pos.BlackPawns)) return {nullptr, {nullptr, nullptr}};
  const int side = pos.sideToMove;
  constexpr int shift = 64 - StrongCorrectionBits;
  const std::uint64_t pawns = pawnFormationHash(pos.WhitePawns, pos.BlackPawns),
                      white = pieceFormationHash(pos.WhiteKnights, pos.WhiteBishopQueens, pos.WhiteRookQueens,
                                                 pos.WhiteKing),
                      black = pieceFormationHash(pos.BlackKnights, pos.BlackBishopQueens, pos.BlackRookQueens,
                                                 pos.BlackKing);
  return {&w.correction[side][pawns >> shift],
          {&w.pieceCorrection[side][White][white >> shift], &w.pieceCorrection[side][Black][black >> shift]}};
}

// The static value `raw` corrected by `c` (correctionEntries): each entry
// estimates the whole error, so they are averaged, the pawns' at half the
// weight and each side's pieces' at a quarter; kept short of the mate scores.
inline int correctedValue(const CorrectionEntries& c, int raw) {
  if (!c.pawns) return raw;
  const int sum = 2 * *c.pawns + *c.pieces[White] + *c.pieces[Black];
  return std::clamp(raw + sum / (4 * CorrectionGrain), -StrongMateBound + 1, StrongMateBound - 1);
}

// A search of `depth` found the position worth `found` where its static
// value was `raw`: its entries move that way.
inline void updateCorrection(const CorrectionEntries& c, int depth, int found, int raw) {
  const int target = std::clamp(found - raw, -CorrectionMax, CorrectionMax) * CorrectionGrain;
  const int weight = std::min(depth + 1, CorrectionWeightMax);
  for (std::int16_t* entry : {c.pawns, c.pieces[White], c.pieces[Black]})
    *entry = static_cast<std::int16_t>((*entry * (CorrectionWeights - weight) + target * weight) / CorrectionWeights);
}

// What every move of `pos` does to the key besides moving pieces, as far as
// it can be known before the move is made: the en-passant file cleared and
// the turn passed.
inline Key childKeyChange(const Position& pos) { return enPassantKey(pos) ^ polyglotRandom[PolyglotTurnOffset]; }

// Starts loading the table's bucket of the position a move leads to, long
// before the move is made and its key known, from `moved` (keyOfMovedPieces)
// and `change` (childKeyChange). A change of the castling rights or a new
// en-passant file makes it wrong, and a wrong bucket costs only the load.
inline void prefetchChildBucket(const TranspositionTable& table, Key moved, Key change) {
  prefetchTable(table, moved ^ change);
}

int qsearch(Thread& t, const Position& pos, int alpha, int beta, int ply) {
  StrongWorker& w = t.w;
  if (countNode(t)) return 0;
  if (ply > w.selDepth) w.selDepth = ply;
  const Key key = w.path[w.pathRoot + ply];
  if (ply >= MaxPly - 2) return evaluateTapered(pos, &w.pawnTable);

  // Step 1. The table.
  // What the evaluation reads, on the way while the table is probed.
  __builtin_prefetch(&staticValueEntry(w, key));
  prefetchPawnEntry(w.pawnTable, pos);
  const TableHit hit = probeTable(t.strong.table, key);
  if (hit.found) {
    const int score = scoreFromTable(hit.score, ply);
    if (hit.bound == BoundExact || (hit.bound == BoundLower && score >= beta) ||
        (hit.bound == BoundUpper && score <= alpha))
      return score;
  }

  // Step 2. Standing pat, unless in check: then every move is searched.
  const bool checked = w.inCheckAt[ply];
  const int rawValue = checked ? 0 : hit.found ? hit.eval : staticValue(w, pos, key);
  const int standPat = checked ? -StrongInfinity : correctedValue(correctionEntries(w, pos), rawValue);
  if (standPat >= beta) return standPat;
  const int originalAlpha = alpha;
  if (standPat > alpha) alpha = standPat;

  MoveEntry* const first = w.moves[ply];
  const MoveEntry* end = checked ? generateMoves(pos, first).end : generateTactical(pos, first).end;
  int* scores = w.moveScores[ply];
  int i = 0;
  for (MoveEntry* e = first; e != end; ++e, ++i)
    scores[i] = isQuiet(e->move) ? squareHistory(w, pos.sideToMove, e->move) - GoodCaptureScore : captureOrder(e->move);
  // The captures are few and tried soon: all their buckets on the way at once.
  if (!checked) {
    const Key change = childKeyChange(pos);
    for (const MoveEntry* e = first; e != end; ++e)
      prefetchChildBucket(t.strong.table, keyOfMovedPieces(key, e->move), change);
  }

  // Step 3 (delta pruning, +0 Elo: kept for the work it saves). Captures,
  // best first; hopeless and losing ones skipped.
  int best = standPat;
  Move bestMove = 0;
  int legal = 0;
  i = 0;
  for (MoveEntry* e = first; e != end; ++e, ++i) {
    pickBest(e, end, scores + i);
    const Move m = e->move;
    if (!checked) {
      const int victim = capturedKind(m);
      if (movePromotion(m) == PromotionNone && standPat + SeeValue[victim] + DeltaMargin <= alpha) continue;
      if (mayLoseExchange(m) && !exchangeAtLeast(pos, m, 0)) continue;
    }
    Position child = pos;
    playMove(child, m);
    if (inCheck(child, pos.sideToMove)) continue;
    ++legal;
    w.inCheckAt[ply + 1] = inCheck(child, child.sideToMove);
    w.path[w.pathRoot + ply + 1] = keyAfterMove(key, pos, child, m);
    prefetchTable(t.strong.table, w.path[w.pathRoot + ply + 1]);
    w.playedMove[ply] = m;
    const int score = -qsearch(t, child, -beta, -alpha, ply + 1);
    if (t.strong.stop.load(std::memory_order_relaxed)) return 0;
    if (score > best) {
      best = score;
      if (score > alpha) {
        bestMove = m;
        alpha = score;
        if (score >= beta) break;
      }
    }
  }
  if (checked && legal == 0) return ply - StrongMate;

  const int bound = best >= beta ? BoundLower : best > originalAlpha ? BoundExact : BoundUpper;
  storeTable(t.strong.table, key, bestMove ? packMove(bestMove) : 0, scoreToTable(best, ply), rawValue, 0, bound);
  return best;
}

int searchNode(Thread& t, const Position& pos, int depth, int alpha, int beta, int ply, bool cutNode) {
  StrongWorker& w = t.w;
  const bool pvNode = beta - alpha > 1;
  const bool root = ply == 0;
  w.pvLength[ply] = ply;
  if (depth <= 0) return qsearch(t, pos, alpha, beta, ply);
  if (countNode(t)) return 0;
  const int index = w.pathRoot + ply;
  const Key key = w.path[index];
  // A singular test: the node again without its table move, neither cut
  // off by the table nor stored in it.
  const std::uint16_t excluded = w.excluded[ply];

  // Step 1. Draws inside the tree, the ply limit and mate-distance pruning.
  if (!root) {
    if (pos.fiftyCounter >= 100 || isRepeated(w, index, pos.fiftyCounter)) return 0;
    if (ply >= MaxPly - 2) return evaluateTapered(pos, &w.pawnTable);
    if (alpha < ply - StrongMate) alpha = ply - StrongMate;
    if (beta > StrongMate - ply - 1) beta = StrongMate - ply - 1;
    if (alpha >= beta) return alpha;
  }

  // Step 2. The table: a deep enough bound ends the node outside the principal variation.
  // What the evaluation reads, on the way while the table is probed.
  __builtin_prefetch(&staticValueEntry(w, key));
  prefetchPawnEntry(w.pawnTable, pos);
  const TableHit hit = probeTable(t.strong.table, key);
  const std::uint16_t tableMove = hit.found ? hit.move : 0;
  if (hit.found && !pvNode && hit.depth >= depth && !excluded) {
    const int score = scoreFromTable(hit.score, ply);
    if (hit.bound == BoundExact || (hit.bound == BoundLower && score >= beta) ||
        (hit.bound == BoundUpper && score <= alpha))
      return score;
  }

  // The table move's child is searched first: its bucket is loaded while
  // the evaluation and the move list are made.
  if (tableMove && pos.board[packedFrom(tableMove)]) {
    const int from = packedFrom(tableMove), to = packedTo(tableMove);
    const Move m = encodeMove(pos.sideToMove, from, to, pos.board[from], pos.board[to]) |
                   promotionField(packedPromotion(tableMove));
    prefetchChildBucket(t.strong.table, keyOfMovedPieces(key, m), childKeyChange(pos));
  }

  // Step 3. The static evaluation, and whether it rose over two plies.
  const bool checked = w.inCheckAt[ply];
  const int rawValue = checked ? 0 : hit.found ? hit.eval : staticValue(w, pos, key);
  const CorrectionEntries correction = checked ? CorrectionEntries{} : correctionEntries(w, pos);
  const int eval = checked ? -StrongInfinity : correctedValue(correction, rawValue);
  w.staticEval[ply] = eval;
  const bool improving = !checked && ply >= 2 && eval > w.staticEval[ply - 2];

  if (!pvNode && !checked) {
    // Step 4 (+28 Elo). Reverse futility: far enough above beta, the node
    // stands. Not against a bare king, which is mated rather than outscored:
    // the static value would cut off the node where the mate is.
    if (depth <= ReverseFutilityDepth && eval - ReverseFutilityMargin * (depth - improving) >= beta &&
        absolute(beta) < StrongMateBound && !hasBareKing(pos, pos.sideToMove ^ 1))
      return eval;

    // Step 5 (+67 Elo). Null move: passing still holds beta, so a real move will. Not
    // with pawns alone (zugzwang), nor twice in a row.
    if (depth >= NullMoveDepth && eval >= beta && hasPieces(pos, pos.sideToMove) && ply > 0 &&
        w.playedMove[ply - 1] != 0 && !excluded) {
      const int reduction = NullMoveReduction + depth / NullMoveDepthShare +
                            std::min(NullMoveEvalReductions, (eval - beta) / NullMoveEvalScale);
      Position child = pos;
      child.sideToMove ^= 1;
      child.epSquare = 0;
      ++child.fiftyCounter;
      w.path[index + 1] = keyAfterNullMove(key, pos);
      w.playedMove[ply] = 0;
      w.inCheckAt[ply + 1] = inCheck(child, child.sideToMove);
      int score = -searchNode(t, child, depth - 1 - reduction, -beta, -beta + 1, ply + 1, !cutNode);
      if (t.strong.stop.load(std::memory_order_relaxed)) return 0;
      if (score >= beta) return score >= StrongMateBound ? beta : score;
    }
  }

  // Step 6 (+35 Elo). Without a table move, a deep node searches a ply less.
  if (depth >= InternalReductionDepth && !tableMove && !root) --depth;

  // Step 6a. Singular extension: when no other move comes near the table
  // move's score in a shallower search, the table move is searched a ply
  // deeper; when the others still hold beta, the node is cut off at once.
  // Before the moves are generated, since the test searches this ply's lists.
  bool extendTableMove = false;
  if (depth >= SingularDepth && !root && !excluded && tableMove &&
      (hit.bound == BoundLower || hit.bound == BoundExact) && hit.depth >= depth - SingularTableDepth &&
      absolute(hit.score) < StrongMateBound) {
    const int singularBeta = scoreFromTable(hit.score, ply) - SingularMargin * depth;
    w.excluded[ply] = tableMove;
    const int score = searchNode(t, pos, (depth - 1) / 2, singularBeta - 1, singularBeta, ply, cutNode);
    w.excluded[ply] = 0;
    if (t.strong.stop.load(std::memory_order_relaxed)) return 0;
    w.pvLength[ply] = ply;
    if (score < singularBeta)
      extendTableMove = true;
    else if (singularBeta >= beta)
      return singularBeta;
  }

  // Step 7 (counter-moves +92 Elo, continuation history +74). The moves, scored.
  MoveEntry* const first = w.moves[ply];
  MoveEntry* end = generateMoves(pos, first).end;
  if (t.underPromotions && canPromote(pos)) end = addUnderPromotions(first, end, first + MaxMoves);
  int* const scores = w.moveScores[ply];
  int badLeft = scoreStrongMoves(t, pos, ply, first, end, tableMove);

  const int originalAlpha = alpha;
  int best = -StrongInfinity;
  Move bestMove = 0;
  int legal = 0, quietsTried = 0;
  Move quiets[QuietsRemembered];
  bool tableCapture = false;  // the table move takes or promotes: the quiet moves are less likely to matter
  const int side = pos.sideToMove;
  const bool mayPrune = !root && hasPieces(pos, side);
  int i = 0;
  bool badTied = false;  // the bad captures could not be gathered
  const Key change = childKeyChange(pos);
  for (MoveEntry* e = first; e != end; ++e, ++i) {
    pickBest(e, end, scores + i);
    const Move m = e->move;
    const Key moved = keyOfMovedPieces(key, m);
    prefetchChildBucket(t.strong.table, moved, change);  // while the move is tested for pruning
    const int moveScore = scores[i];
    badLeft -= isBadCapture(moveScore);
    if (root && !searchesAtRoot(t, m)) continue;
    if (excluded && isPackedMove(m, excluded)) continue;
    const bool quiet = isQuiet(m);
    if (moveScore == TableMoveScore) tableCapture = !quiet;

    // Step 8 (late-move pruning +63 Elo, futility +35, SEE +35). Pruning of
    // late quiet moves and losing captures, once a move has kept the node
    // out of a mate. A search for several lines keeps every quiet move of
    // its principal variations: each line after the first begins with a
    // move the first one refuted by a null window, so its path has no table
    // moves and a refutation ordered late (a piece stepping out of a pawn's
    // attack) would be pruned, and the line scored as if it were not there.
    if (mayPrune && best > -StrongMateBound) {
      if (quiet && moveScore < KillerScore) {
        // Both prune every later quiet move too: what is left after that is
        // the bad captures, if any.
        if ((depth <= LateMoveDepth && (!pvNode || t.lineCount == 1) &&
             quietsTried >= (LateMoveBase + depth * depth) / (2 - improving)) ||
            (!checked && depth <= FutilityDepth && eval + FutilityBase + FutilityMargin * depth <= alpha)) {
          if (badLeft == 0) break;
          // Picking through the quiet moves to reach the bad captures would
          // only skip them one by one: the bad captures are gathered at once,
          // unless two of them score alike, whose order those picks decide.
          if (!badTied) {
            if (MoveEntry* const badEnd = gatherBadCaptures(e + 1, end, scores + i + 1))
              end = badEnd;
            else
              badTied = true;
          }
          continue;
        }
        if (depth <= SeePruningDepth && !exchangeAtLeast(pos, m, -SeeQuietMargin * depth)) continue;
      } else if (!quiet && depth <= SeePruningDepth && isBadCapture(moveScore) &&
                 !exchangeAtLeast(pos, m, -SeeCaptureMargin * depth)) {
        continue;
      }
    }

    Position child = pos;
    playMove(child, m);
    if (inCheck(child, side)) continue;
    ++legal;
    if (root && t.s && t.pvIndex == 0) t.s->progress = {depth, legal - 1, t.rootMoves, m};
    w.path[index + 1] = keyAfterMovedPieces(moved, pos, child);
    prefetchTable(t.strong.table, w.path[index + 1]);
    w.playedMove[ply] = m;
    const bool givesCheck = inCheck(child, child.sideToMove);
    w.inCheckAt[ply + 1] = givesCheck;

    // Step 9 (+46 Elo). Check extension.
    const int newDepth = depth - 1 + (givesCheck || (extendTableMove && moveScore == TableMoveScore) ? 1 : 0);

    // Step 10 (late-move reductions +56 Elo). The first move with the full
    // window; later ones with a null window, reduced when late and quiet, and
    // searched again when they rise.
    int score;
    if (legal == 1) {
      score = -searchNode(t, child, newDepth, -beta, -alpha, ply + 1, !pvNode && !cutNode);
    } else {
      int reduction = 0;
      // Reduced: quiet moves but the killers and the counter-move, and the
      // losing captures.
      if (depth >= ReductionDepth && legal > 1 + (pvNode ? 1 : 0) &&
          (quiet ? moveScore < KillerScore : isBadCapture(moveScore))) {
        reduction = reductions().plies[std::min(depth, 63)][std::min(legal, 63)];
        if (pvNode) --reduction;
        if (!improving) ++reduction;
        if (cutNode) ++reduction;
        if (quiet && tableCapture) ++reduction;
        if (givesCheck || checked) --reduction;
        if (quiet) reduction -= std::clamp(moveScore / HistoryReductionScale, -HistoryReductions, HistoryReductions);
        if (reduction > newDepth - 1) reduction = newDepth - 1;
        if (reduction < 0) reduction = 0;
      }
      score = -searchNode(t, child, newDepth - reduction, -alpha - 1, -alpha, ply + 1, true);
      if (score > alpha && reduction > 0)
        score = -searchNode(t, child, newDepth, -alpha - 1, -alpha, ply + 1, !cutNode);
      if (score > alpha && score < beta) score = -searchNode(t, child, newDepth, -beta, -alpha, ply + 1, false);
    }
    if (t.strong.stop.load(std::memory_order_relaxed)) return 0;

    // Step 11. A new best move, the principal variation, a cut-off.
    if (score > best) {
      best = score;
      if (score > alpha) {
        bestMove = m;
        alpha = score;
        w.pv[ply][ply] = m;
        for (int j = ply + 1; j < w.pvLength[ply + 1]; ++j) w.pv[ply][j] = w.pv[ply + 1][j];
        w.pvLength[ply] = w.pvLength[ply + 1] > ply + 1 ? w.pvLength[ply + 1] : ply + 1;
        if (root && t.pvIndex == 0) {
          t.rootBest = m;
          t.rootScore = score;
        }
        if (score >= beta) {
          if (quiet) {
            const int bonus = HistoryBonusScale * std::min(depth * depth, HistoryBonusCap);
            const ContinuationRows rows = continuationRows(w, ply);
            rewardQuiet(w, rows, side, m, bonus);
            for (int q = 0; q < quietsTried && q < QuietsRemembered; ++q) rewardQuiet(w, rows, side, quiets[q], -bonus);
            if (!sameMove(m, w.killers[ply][0])) {
              w.killers[ply][1] = w.killers[ply][0];
              w.killers[ply][0] = m;
            }
            const Move previous = ply > 0 ? w.playedMove[ply - 1] : 0;
            if (previous) w.counterMoves[pieceTarget(previous)] = m;
          }
          break;
        }
      }
    }
    if (quiet && quietsTried < QuietsRemembered) quiets[quietsTried++] = m;
  }

  // Step 12. Mate or stalemate, and the table.
  // A singular test without another legal move: the table move is the only one.
  if (legal == 0) return excluded ? alpha : checked ? ply - StrongMate : 0;
  if (excluded) return best;
  // A root that searched only some of its moves knows nothing of the rest.
  if (root && (t.restricted || t.pvIndex > 0)) return best;
  const int bound = best >= beta ? BoundLower : best > originalAlpha ? BoundExact : BoundUpper;
  // The correction learns from quiet outcomes that bound the static value
  // from the side they lie on.
  if (correction.pawns && (!bestMove || isQuiet(bestMove)) && absolute(best) < StrongMateBound &&
      !(bound == BoundLower && best <= eval) && !(bound == BoundUpper && best >= eval))
    updateCorrection(correction, depth, best, rawValue);
  storeTable(t.strong.table, key, bestMove ? packMove(bestMove) : 0, scoreToTable(best, ply), rawValue, depth, bound);
  return best;
}

// The first thread's lines of a completed depth, best first.
void reportStrongIteration(Thread& t, int depth) {
  SearchState& s = *t.s;
  if (!s.report.iteration) return;
  std::uint64_t nodes = 0;
  for (int k = 0; k < t.strong.threads; ++k) nodes += t.strong.workers[k]->nodes.load(std::memory_order_relaxed);
  const int fill = tableFullness(t.strong.table);
  const int reported = std::min(t.lineCount, std::max(t.limits.multiPv, 1));
  for (int k = 0; k < reported; ++k) {
    const StrongLine& line = t.w.lines[k];
    const int length = line.length < PvColumns ? line.length : PvColumns;
    s.report.iteration(s.report.context, {k + 1, depth, t.w.selDepth, reportedValue(line.score), t.baseNodes + nodes,
                                          line.pv, length, fill});
  }
}

// One line of one depth, searched in aspiration windows (+100 Elo): a narrow
// window around the line's last score, widened on each failure. Its score,
// or the last one when the search was stopped.
int searchLine(Thread& t, const Position& root, int depth, int lastScore) {
  int delta = AspirationWindow;
  int alpha = -StrongInfinity, beta = StrongInfinity;
  if (depth >= AspirationDepth) {
    alpha = std::max(lastScore - delta, -StrongInfinity);
    beta = std::min(lastScore + delta, StrongInfinity);
  }
  t.w.inCheckAt[0] = inCheck(root, root.sideToMove);
  for (;;) {
    const int value = searchNode(t, root, depth, alpha, beta, 0, false);
    if (t.strong.stop.load(std::memory_order_relaxed)) return lastScore;
    if (value <= alpha) {
      beta = (alpha + beta) / 2;
      alpha = std::max(value - delta, -StrongInfinity);
    } else if (value >= beta) {
      beta = std::min(value + delta, StrongInfinity);
    } else {
      return value;
    }
    delta += delta;
  }
}

// Iterative deepening of one thread. The first thread finds its lines one
// after the other, each without the first moves of the better ones, reports
// them, keeps the clock and stops the others.
void iterate(Thread& t, const Position& root, int maxDepth, int threadIndex) {
  StrongWorker& w = t.w;
  int lastScores[MaxMultiPv] = {};
  for (int depth = 1; depth <= maxDepth; ++depth) {
    // Helpers spread over two depths, so the threads do not all repeat one tree.
    if (!t.s && (threadIndex & 1) && depth > 1 && depth < maxDepth && depth == w.completedDepth + 1) ++depth;
    w.selDepth = 0;
    for (t.pvIndex = 0; t.pvIndex < t.lineCount; ++t.pvIndex) {
      const int score = searchLine(t, root, depth, lastScores[t.pvIndex]);
      if (t.strong.stop.load(std::memory_order_relaxed)) break;
      StrongLine& line = w.found[t.pvIndex];
      line.score = score;
      line.length = w.pvLength[0];
      std::copy(w.pv[0], w.pv[0] + line.length, line.pv);
    }
    t.pvIndex = 0;
    if (t.strong.stop.load(std::memory_order_relaxed)) break;
    w.completedDepth = depth;
    if (!t.s) {
      lastScores[0] = w.found[0].score;
      continue;
    }

    // The first thread: the depth's lines in order, the report, then the
    // soft limit and a found mate.
    std::copy(w.found, w.found + t.lineCount, w.lines);
    t.strong.lineCount = t.lineCount;
    std::stable_sort(w.lines, w.lines + t.lineCount,
                     [](const StrongLine& a, const StrongLine& b) { return a.score > b.score; });
    for (int k = 0; k < t.lineCount; ++k) lastScores[k] = w.lines[k].score;
    t.rootBest = w.lines[0].pv[0];
    t.rootScore = w.lines[0].score;
    reportStrongIteration(t, depth);
    const SearchState& s = *t.s;
    const int best = t.rootScore;
    const long soft = softLimit(s.limits);
    if (soft >= 0 && searchCentiseconds(s) >= soft) break;
    if (!s.limits.infinite && absolute(best) >= StrongMateBound &&
        depth >= 2 * (StrongMate - absolute(best)) + MateStopMargin)
      break;
    const int mateIn = movesToMate(reportedValue(best));
    if (s.limits.mateMoves > 0 && mateIn > 0 && mateIn <= s.limits.mateMoves) break;
  }
}

// Zeroes an array of plain numbers, whatever its shape.
template <class Array>
void zeroArray(Array& array) {
  static_assert(std::is_array_v<Array> && std::is_trivially_copyable_v<Array>, "an array of plain numbers");
  std::memset(&array, 0, sizeof array);
}

void clearHistories(StrongWorker& w) {
  zeroArray(w.history);
  zeroArray(w.counterMoves);
  zeroArray(w.continuation);
  zeroArray(w.correction);
  zeroArray(w.pieceCorrection);
}

// The quiescence search without a table, keeping in `leaf` the position its
// principal variation ends in.
int quiescenceLine(const Position& pos, int alpha, int beta, int ply, Position& leaf) {
  leaf = pos;
  if (ply >= MaxPly - 2) return evaluateTapered(pos);
  const bool checked = inCheck(pos, pos.sideToMove);
  const int standPat = checked ? -StrongInfinity : evaluateTapered(pos);
  if (standPat >= beta) return standPat;
  if (standPat > alpha) alpha = standPat;

  MoveList moves;
  int scores[MaxMoves];
  const MoveEntry* end = checked ? generateMoves(pos, moves).end : generateTactical(pos, moves).end;
  int i = 0;
  for (MoveEntry* e = moves; e != end; ++e, ++i)
    scores[i] = isQuiet(e->move) ? -GoodCaptureScore : captureOrder(e->move);
  int best = standPat, legal = 0;
  Position childLeaf;
  i = 0;
  for (MoveEntry* e = moves; e != end; ++e, ++i) {
    pickBest(e, end, scores + i);
    const Move m = e->move;
    if (!checked) {
      const int victim = capturedKind(m);
      if (movePromotion(m) == PromotionNone && standPat + SeeValue[victim] + DeltaMargin <= alpha) continue;
      if (mayLoseExchange(m) && !exchangeAtLeast(pos, m, 0)) continue;
    }
    Position child = pos;
    playMove(child, m);
    if (inCheck(child, pos.sideToMove)) continue;
    ++legal;
    const int score = -quiescenceLine(child, -beta, -alpha, ply + 1, childLeaf);
    if (score > best) {
      best = score;
      if (score > alpha) {
        alpha = score;
        leaf = childLeaf;
        if (score >= beta) break;
      }
    }
  }
  if (checked && legal == 0) return ply - StrongMate;
  return best;
}

}  // namespace

// Mates counted as the classic search counts them (ScoreBound - plies), so
// that every front end reads both styles alike.
int reportedValue(int score) {
  if (score >= StrongMateBound) return ScoreBound - (StrongMate - score);
  if (score <= -StrongMateBound) return -ScoreBound + (StrongMate + score);
  return score;
}

void setUpStrongSearch(StrongSearch& strong, int hashMegabytes, int threads) {
  resizeTable(strong.table, hashMegabytes);
  strong.megabytes = hashMegabytes;
  strong.threads = 0;
  setStrongThreads(strong, threads);
  clearStrongSearch(strong);
}

void resizeStrongTable(StrongSearch& strong, int megabytes) {
  if (megabytes == strong.megabytes && !strong.searched) return;  // the same table, and still empty
  resizeTable(strong.table, megabytes);
  strong.megabytes = megabytes;
}

void setStrongThreads(StrongSearch& strong, int threads) {
  if (threads < 1) threads = 1;
  if (threads > MaxThreads) threads = MaxThreads;
  for (int k = 0; k < threads; ++k)
    if (!strong.workers[k]) {
      strong.workers[k] = std::make_unique<StrongWorker>();
      StrongWorker& w = *strong.workers[k];
      clearHistories(w);
    }
  strong.threads = threads;
}

void clearStrongSearch(StrongSearch& strong) {
  // Nothing to forget when no search ran (a GUI sends "new" often).
  if (!strong.searched) return;
  strong.searched = false;
  clearTable(strong.table);
  for (auto& worker : strong.workers) {
    if (!worker) continue;
    clearHistories(*worker);
  }
}

MoveEntry searchStrong(StrongSearch& strong, SearchState& s, Position& pos, const GameRecord& game) {
  // Step 1. A fresh start, the table a generation older, no lines yet.
  s.stopSearch = false;
  strong.lineCount = 0;
  s.counters.ply = 0;
  strong.stop.store(false);
  if (!strong.workers[0]) setUpStrongSearch(strong, DefaultHashMegabytes, 1);
  strong.searched = true;
  advanceTableAge(strong.table);

  // Step 2. The legal root moves, only those the front end named if it named
  // a legal one; none or one need no search.
  MoveList rootList;
  const GeneratedMoves generated = generateMoves(pos, rootList);
  if (generated.kingCaptureFound) return BlankEntry;
  const bool underPromotions = s.limits.underPromotions;
  const MoveEntry* const rootEnd =
      underPromotions ? addUnderPromotions(rootList, generated.end, rootList + MaxMoves) : generated.end;
  int legal = 0, named = 0;
  MoveEntry only = BlankEntry, onlyNamed = BlankEntry;
  for (const MoveEntry* e = rootList; e != rootEnd; ++e) {
    Position child = pos;
    playMove(child, e->move);
    if (inCheck(child, pos.sideToMove)) continue;
    if (legal++ == 0) only = *e;
    if (s.limits.searchMoveCount > 0 && isSearchedRootMove(s.limits, e->move) && named++ == 0) onlyNamed = *e;
  }
  const bool restricted = named > 0;
  if (restricted) {
    legal = named;
    only = onlyNamed;
  }
  if (legal == 0) return BlankEntry;
  if (legal == 1) return only;
  const int lineCount = std::clamp(std::max(s.limits.multiPv, s.limits.levelLines), 1, std::min(legal, MaxMultiPv));

  // Step 3. The keys of the game since the last capture or pawn move, then the root's.
  const int back = std::min({game.gamePly, static_cast<int>(pos.fiftyCounter), HistorySize - 1});
  Key gameKeys[HistorySize + 1];
  for (int k = back; k >= 1; --k) gameKeys[back - k] = polyglotKey(game.GameHistory[(game.gamePly - k) % HistorySize]);
  gameKeys[back] = polyglotKey(pos);
  for (int k = 0; k < strong.threads; ++k) {
    StrongWorker& w = *strong.workers[k];
    std::copy(gameKeys, gameKeys + back + 1, w.path);
    w.pathRoot = back;
    w.nodes.store(0, std::memory_order_relaxed);
    w.completedDepth = 0;
    w.isMain = k == 0;
    for (auto& pair : w.killers) pair[0] = pair[1] = 0;
    std::fill(w.excluded, w.excluded + MaxPly, std::uint16_t{0});
  }

  // Step 4. The deepest iteration (the clock is read as the search goes).
  const int maxDepth = std::min(s.limits.maxDepth, MaxPly - 8);

  // Step 5. The helpers, then the first thread in this one.
  Thread main{strong, *strong.workers[0], &s,       0,          s.counters.node, 0, only.move,
              legal,  underPromotions,    s.limits, restricted, lineCount,       0, s.limits.maxNodes};
  // A search held to a node count is one thread's, for a strength that
  // does not depend on the machine.
  const int threads = s.limits.maxNodes ? 1 : strong.threads;
  std::thread helpers[MaxThreads];
  std::unique_ptr<Thread> helperThreads[MaxThreads];
  for (int k = 1; k < threads; ++k) {
    helperThreads[k] = std::make_unique<Thread>(
        Thread{strong, *strong.workers[k], nullptr, 0, 0, 0, 0, legal, underPromotions, s.limits, restricted, 1, 0, 0});
    helpers[k] = std::thread(iterate, std::ref(*helperThreads[k]), std::cref(pos), maxDepth, k);
  }
  iterate(main, pos, maxDepth, 0);
  const bool interrupted = strong.stop.load();
  strong.stop.store(true);
  for (int k = 1; k < threads; ++k) helpers[k].join();

  // Step 6. The nodes of all threads, and the move as generated.
  std::uint64_t nodes = 0;
  for (int k = 0; k < strong.threads; ++k) nodes += strong.workers[k]->nodes.load(std::memory_order_relaxed);
  s.counters.node = main.baseNodes + nodes;
  s.stopSearch = interrupted;
  MoveEntry chosen = only;
  for (const MoveEntry* e = rootList; e != rootEnd; ++e)
    if (sameMove(e->move, main.rootBest) && movePromotion(e->move) == movePromotion(main.rootBest)) chosen = *e;
  setScore(chosen, main.rootScore);
  return chosen;
}

int quiescenceLeaf(const Position& pos, Position& leaf) {
  return quiescenceLine(pos, -StrongInfinity, StrongInfinity, 0, leaf);
}

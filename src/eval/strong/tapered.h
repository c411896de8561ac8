#pragma once
// The strong style's evaluation, in centipawns for the side to move: every
// term has a middlegame and an endgame weight, blended by the material left
// on the board (the game phase). Material and piece-square tables, mobility,
// king safety (attack units on the king's surroundings, the pawn shield and
// the pawns storming it), pawn structure (passed, doubled, isolated,
// backward and connected pawns), threats, outposts, the bishop pair, rooks
// on open files and on the seventh, and scales towards a draw when the side
// ahead cannot win or the bishops are of opposite colours.
// Symmetric: the same position with colours swapped scores the same for the
// other side.

#include <cstdint>

#include "board/position.h"
#include "board/zobrist.h"
#include "eval/strong/params.h"

// Game phase weights of the pieces; the phase is their sum, at most PhaseTotal.
constexpr int KnightPhase = 1, BishopPhase = 1, RookPhase = 2, QueenPhase = 4;
constexpr int PhaseTotal = 24;

// A side ahead that cannot win easily has its score divided by this.
constexpr int DrawishDivisor = 8;
// Bishops of opposite colours as the only pieces besides the pawns divide it by this.
constexpr int OppositeBishopsDivisor = 2;
// The end-game part of the score is worth endgameScale(pawns) / EndgameScaleFull
// of itself, `pawns` being those of the side it favours: with few pawns left,
// a lead in the end game converts less often.
constexpr int EndgameScaleFull = 64, EndgameScaleBase = 32, EndgameScalePerPawn = 8;
constexpr int endgameScale(int pawns) {
  const int scale = EndgameScaleBase + EndgameScalePerPawn * pawns;
  return scale < EndgameScaleFull ? scale : EndgameScaleFull;
}

// The pawns' own terms (their squares, doubled, isolated, connected and
// passed pawns by rank) depend on the pawns alone, and a search meets the
// same few pawn structures again and again: it keeps them here, one table
// per thread. An entry of zeros is the right one for no pawns at all. The
// pawns about each king (shield, shelter and storm) depend on the pawns and
// that king's square too: each side's are kept beside them for the square
// they were scored for. An entry fills one cache line.
struct alignas(64) StrongPawnEntry {
  Bitboard pawns[2];           // White's, Black's
  Bitboard passed[2];          // their passed pawns
  Pair score;                  // White's terms less Black's
  Pair kingScore[2];           // each side's terms about its king, for that side
  std::uint8_t kingSquare[2];  // the king's square + 1 those were scored for; 0 for none yet
};
static_assert(sizeof(StrongPawnEntry) == 64, "one cache line");
struct StrongPawnTable {
  static constexpr int Bits = 13;
  StrongPawnEntry entries[1 << Bits];

  // The entry of a pawn formation.
  StrongPawnEntry& entryOf(Bitboard whitePawns, Bitboard blackPawns) {
    return entries[pawnFormationHash(whitePawns, blackPawns) >> (64 - Bits)];
  }
  const StrongPawnEntry& entryOf(Bitboard whitePawns, Bitboard blackPawns) const {
    return entries[pawnFormationHash(whitePawns, blackPawns) >> (64 - Bits)];
  }
};

// The evaluation; with a pawn table, its pawn terms are looked up there
// (the value is the same).
int evaluateTapered(const Position& pos, StrongPawnTable* pawns = nullptr);

// Starts loading the pawn table's entry of the position, for an evaluation soon after.
inline void prefetchPawnEntry(const StrongPawnTable& table, const Position& pos) {
  __builtin_prefetch(&table.entryOf(pos.WhitePawns, pos.BlackPawns));
}

// Tuning: how one evaluation is made of the weights (eval/strong/params.h).
// Every term but king danger is a count times an entry of the table; king
// danger is a square, so its counts are kept apart.
struct EvalTrace {
  int uses[ParamCount];                         // how often each entry counts for White, less how often for Black
  int kingInputs[2][KingDangerInputs];          // [side attacking][input]: the counts king danger's units multiply
  bool kingDanger[2];                           // enough of that side's pieces attack for the danger to count
  int phase;                                    // 0 (kings and pawns) to PhaseTotal
  int endgameScale[2];                          // of the end-game part when it favours White, Black
  bool scaledIfWhiteAhead, scaledIfBlackAhead;  // divided by DrawishDivisor when that side leads
  bool oppositeBishops;                         // divided by OppositeBishopsDivisor
  bool dead;                                    // a draw the evaluation knows: 0 whatever the weights
};

// evaluateTapered for White, with its trace.
int traceTapered(const Position& pos, EvalTrace& trace);

// The evaluation for White that a trace gives with the table `params`
// (ParamCount pairs): with the table in force, traceTapered's value.
int replayTrace(const EvalTrace& trace, const Pair* params);

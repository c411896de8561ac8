#include "eval/strong/tapered.h"

#include <array>

#include "board/sliders.h"
#include "board/tables.h"

namespace {

// A middlegame and an endgame value.
struct Pair {
  int mg, eg;
};
constexpr Pair operator+(Pair a, Pair b) { return {a.mg + b.mg, a.eg + b.eg}; }
constexpr Pair operator-(Pair a, Pair b) { return {a.mg - b.mg, a.eg - b.eg}; }
constexpr Pair operator*(int k, Pair a) { return {k * a.mg, k * a.eg}; }
inline Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
inline Pair& operator-=(Pair& a, Pair b) { return a = a - b; }

// Material.
constexpr Pair PawnMaterial = {82, 100}, KnightMaterial = {330, 300}, BishopMaterial = {350, 320};
constexpr Pair RookMaterial = {480, 530}, QueenMaterial = {1000, 950};

// Mobility per square reached (not held by own pieces nor guarded by enemy
// pawns), counted from a typical number of squares.
constexpr Pair KnightMobility = {4, 4}, BishopMobility = {5, 5}, RookMobility = {2, 4}, QueenMobility = {1, 2};
constexpr int KnightMobilityBase = 4, BishopMobilityBase = 6, RookMobilityBase = 6, QueenMobilityBase = 12;

// Pieces and pawns.
constexpr Pair BishopPair = {30, 50};
constexpr Pair RookOpenFile = {25, 10}, RookHalfOpenFile = {12, 6};
constexpr Pair DoubledPawn = {-10, -20};  // each pawn behind another of its own
constexpr Pair IsolatedPawn = {-10, -15};
constexpr Pair Tempo = {12, 6};
// Passed pawns by rank seen from the pawn's side (rank 2 = index 1).
constexpr Pair PassedPawn[8] = {{0, 0}, {0, 10}, {5, 15}, {12, 30}, {25, 55}, {45, 95}, {80, 150}, {0, 0}};
constexpr int PassedKingDistance = 3;  // endgame, per rank of the pawn, per square of king distance
constexpr int UnstoppableBlocker = 1;  // passed pawns with no piece in front: endgame bonus per rank squared

// King safety (middlegame): attack units by piece kind on the squares around
// the king, and the shield of own pawns in front of it.
constexpr int KnightAttackUnits = 2, BishopAttackUnits = 2, RookAttackUnits = 3, QueenAttackUnits = 5;
constexpr int ShieldPawn = 12;    // a pawn of the three files in front of the king, one or two ranks ahead
constexpr int OpenKingFile = 20;  // no own pawn on the king's file

// The penalty for attack units, growing faster than linearly, once two or
// more pieces take part.
constexpr int KingDangerCap = 400;
constexpr int kingDanger(int units, int attackers) {
  return attackers < 2 ? 0 : units * units / 4 > KingDangerCap ? KingDangerCap : units * units / 4;
}

// Piece-square tables seen from White, rank 8 first as printed: White's
// entry for square sq is element sq ^ 56, Black's element sq.
// clang-format off
using Table = std::array<int, 64>;
constexpr Table PawnMg = {
    0,   0,   0,   0,   0,   0,   0,   0,
   40,  40,  40,  45,  45,  40,  40,  40,
   10,  15,  20,  30,  30,  20,  15,  10,
    0,   5,  10,  25,  25,  10,   5,   0,
   -5,   0,   5,  20,  20,   5,   0,  -5,
   -5,   0,   0,   5,   5,  -5,   5,  -5,
   -5,   0,   0, -15, -15,  10,  10,  -5,
    0,   0,   0,   0,   0,   0,   0,   0,
};
constexpr Table PawnEg = {
    0,   0,   0,   0,   0,   0,   0,   0,
   70,  70,  65,  60,  60,  65,  70,  70,
   40,  40,  35,  30,  30,  35,  40,  40,
   20,  18,  14,  10,  10,  14,  18,  20,
    8,   6,   4,   2,   2,   4,   6,   8,
    0,   0,  -2,  -2,  -2,  -2,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,
};
constexpr Table KnightMg = {
  -60, -30, -20, -20, -20, -20, -30, -60,
  -30, -15,   0,   5,   5,   0, -15, -30,
  -20,   5,  15,  20,  20,  15,   5, -20,
  -15,   5,  15,  25,  25,  15,   5, -15,
  -15,   0,  15,  20,  20,  15,   0, -15,
  -20,   0,  10,  10,  10,  10,   0, -20,
  -30, -15,   0,   5,   5,   0, -15, -30,
  -50, -25, -20, -20, -20, -20, -25, -50,
};
constexpr Table KnightEg = {
  -50, -30, -20, -15, -15, -20, -30, -50,
  -30, -15,  -5,   0,   0,  -5, -15, -30,
  -20,  -5,   5,  10,  10,   5,  -5, -20,
  -15,   0,  10,  15,  15,  10,   0, -15,
  -15,   0,  10,  15,  15,  10,   0, -15,
  -20,  -5,   5,  10,  10,   5,  -5, -20,
  -30, -15,  -5,   0,   0,  -5, -15, -30,
  -50, -30, -20, -15, -15, -20, -30, -50,
};
constexpr Table BishopMg = {
  -20, -10, -10, -10, -10, -10, -10, -20,
  -10,   0,   0,   0,   0,   0,   0, -10,
  -10,   0,   5,  10,  10,   5,   0, -10,
  -10,   5,   5,  10,  10,   5,   5, -10,
  -10,   0,  10,  10,  10,  10,   0, -10,
  -10,  10,  10,  10,  10,  10,  10, -10,
  -10,  10,   0,   0,   0,   0,  10, -10,
  -20, -10, -15, -10, -10, -15, -10, -20,
};
constexpr Table BishopEg = {
  -15, -10,  -8,  -5,  -5,  -8, -10, -15,
  -10,  -5,   0,   0,   0,   0,  -5, -10,
   -8,   0,   5,   5,   5,   5,   0,  -8,
   -5,   0,   5,  10,  10,   5,   0,  -5,
   -5,   0,   5,  10,  10,   5,   0,  -5,
   -8,   0,   5,   5,   5,   5,   0,  -8,
  -10,  -5,   0,   0,   0,   0,  -5, -10,
  -15, -10,  -8,  -5,  -5,  -8, -10, -15,
};
constexpr Table RookMg = {
    5,   5,   5,  10,  10,   5,   5,   5,
   20,  25,  25,  25,  25,  25,  25,  20,
   -5,   0,   0,   5,   5,   0,   0,  -5,
   -5,   0,   0,   5,   5,   0,   0,  -5,
   -5,   0,   0,   5,   5,   0,   0,  -5,
   -5,   0,   0,   5,   5,   0,   0,  -5,
  -10,  -5,   0,   5,   5,   0,  -5, -10,
   -5,   0,   5,  10,  10,   5,   0,  -5,
};
constexpr Table RookEg = {
   10,  10,  10,  10,  10,  10,  10,  10,
   15,  15,  15,  15,  15,  15,  15,  15,
    5,   5,   5,   5,   5,   5,   5,   5,
    0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,
   -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
   -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
   -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
};
constexpr Table QueenMg = {
  -20, -10, -10,  -5,  -5, -10, -10, -20,
  -10,  -5,   0,   0,   0,   0,  -5, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
   -5,   0,   5,   5,   5,   5,   0,  -5,
   -5,   0,   5,   5,   5,   5,   0,  -5,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   0,   5,   0,   0,   0,   0, -10,
  -20, -10, -10,   0,  -5, -10, -10, -20,
};
constexpr Table QueenEg = {
  -20, -10, -10,  -5,  -5, -10, -10, -20,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -10,   5,  10,  10,  10,  10,   5, -10,
   -5,   5,  10,  15,  15,  10,   5,  -5,
   -5,   5,  10,  15,  15,  10,   5,  -5,
  -10,   5,  10,  10,  10,  10,   5, -10,
  -10,   0,   5,   5,   5,   5,   0, -10,
  -20, -10, -10,  -5,  -5, -10, -10, -20,
};
constexpr Table KingMg = {
  -50, -50, -50, -60, -60, -50, -50, -50,
  -40, -40, -45, -55, -55, -45, -40, -40,
  -40, -40, -45, -55, -55, -45, -40, -40,
  -40, -40, -45, -55, -55, -45, -40, -40,
  -30, -35, -40, -50, -50, -40, -35, -30,
  -20, -25, -30, -35, -35, -30, -25, -20,
   10,  10, -10, -20, -20, -10,  10,  10,
   20,  35,  15, -10,   0,  10,  40,  25,
};
constexpr Table KingEg = {
  -50, -35, -25, -20, -20, -25, -35, -50,
  -30, -10,   0,   5,   5,   0, -10, -30,
  -25,   0,  15,  20,  20,  15,   0, -25,
  -20,   5,  20,  30,  30,  20,   5, -20,
  -20,   5,  20,  30,  30,  20,   5, -20,
  -25,   0,  15,  20,  20,  15,   0, -25,
  -30, -10,   0,   5,   5,   0, -10, -30,
  -50, -35, -25, -20, -20, -25, -35, -50,
};
// clang-format on

// [kind][square] for White with the material included; Black reads square ^ 56.
struct SquareTables {
  Pair entry[7][64];
};

constexpr SquareTables buildSquareTables() {
  SquareTables t{};
  const Table* mg[7] = {nullptr, &KingMg, &QueenMg, &RookMg, &BishopMg, &KnightMg, &PawnMg};
  const Table* eg[7] = {nullptr, &KingEg, &QueenEg, &RookEg, &BishopEg, &KnightEg, &PawnEg};
  const Pair material[7] = {{0, 0}, {0, 0}, QueenMaterial, RookMaterial, BishopMaterial, KnightMaterial, PawnMaterial};
  for (int kind = 1; kind <= 6; ++kind)
    for (int sq = 0; sq < 64; ++sq)
      t.entry[kind][sq] = material[kind] + Pair{(*mg[kind])[sq ^ 56], (*eg[kind])[sq ^ 56]};
  return t;
}
constexpr SquareTables squareTables = buildSquareTables();

constexpr Bitboard NotFileA = ~FileA, NotFileH = ~FileH;

inline Bitboard whitePawnAttackSet(Bitboard pawns) { return ((pawns & NotFileA) << 7) | ((pawns & NotFileH) << 9); }
inline Bitboard blackPawnAttackSet(Bitboard pawns) { return ((pawns & NotFileA) >> 9) | ((pawns & NotFileH) >> 7); }

inline Bitboard fileFill(Bitboard b) {
  b |= b << 8;
  b |= b << 16;
  b |= b << 32;
  b |= b >> 8;
  b |= b >> 16;
  b |= b >> 32;
  return b;
}

inline int distance(int a, int b) {
  const int files = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
  const int ranks = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
  return files > ranks ? files : ranks;
}

// One side's view of the position.
struct SideView {
  Bitboard pawns, knights, bishops, rooks, queens, own;
  int king;
};

template <int Side>
SideView viewOf(const Position& pos) {
  const bool white = Side == White;
  const Bitboard rq = white ? pos.WhiteRookQueens : pos.BlackRookQueens;
  const Bitboard bq = white ? pos.WhiteBishopQueens : pos.BlackBishopQueens;
  return {white ? pos.WhitePawns : pos.BlackPawns,
          white ? pos.WhiteKnights : pos.BlackKnights,
          bq & ~rq,
          rq & ~bq,
          rq & bq,
          white ? pos.WhitePieces : pos.BlackPieces,
          white ? pos.whiteKingSquare : pos.blackKingSquare};
}

// Everything of one side but the passed pawns' king-distance term: pieces,
// mobility, king attacks against the other side's king, pawn structure.
template <int Side>
Pair sideTerms(const Position& pos, const SideView& us, const SideView& them, int& danger) {
  constexpr bool white = Side == White;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  const Bitboard enemyPawnAttacks = white ? blackPawnAttackSet(them.pawns) : whitePawnAttackSet(them.pawns);
  const Bitboard reachable = ~us.own & ~enemyPawnAttacks;
  const Bitboard kingZone = kingAttacks[them.king] | squareBit(them.king);
  const int flip = white ? 56 : 0;
  Pair score{0, 0};
  int units = 0, attackers = 0;

  // Material, squares and mobility, piece by piece.
  for (Bitboard b = us.pawns; b; b = clearLowest(b)) score += squareTables.entry[WPAWN][lowestBit(b) ^ flip ^ 56];
  for (Bitboard b = us.knights; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WKNIGHT][sq ^ flip ^ 56];
    const Bitboard attacks = knightAttacks[sq];
    score += (popCount(attacks & reachable) - KnightMobilityBase) * KnightMobility;
    if (attacks & kingZone) {
      units += KnightAttackUnits * popCount(attacks & kingZone);
      ++attackers;
    }
  }
  for (Bitboard b = us.bishops; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WBISHOP][sq ^ flip ^ 56];
    const Bitboard attacks = bishopLookup(occupied, sq);
    score += (popCount(attacks & reachable) - BishopMobilityBase) * BishopMobility;
    if (attacks & kingZone) {
      units += BishopAttackUnits * popCount(attacks & kingZone);
      ++attackers;
    }
  }
  const Bitboard ownPawnFiles = fileFill(us.pawns), enemyPawnFiles = fileFill(them.pawns);
  for (Bitboard b = us.rooks; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WROOK][sq ^ flip ^ 56];
    const Bitboard attacks = rookLookup(occupied, sq);
    score += (popCount(attacks & reachable) - RookMobilityBase) * RookMobility;
    if (attacks & kingZone) {
      units += RookAttackUnits * popCount(attacks & kingZone);
      ++attackers;
    }
    if (!(ownPawnFiles & squareBit(sq))) score += (enemyPawnFiles & squareBit(sq)) ? RookHalfOpenFile : RookOpenFile;
  }
  for (Bitboard b = us.queens; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WQUEEN][sq ^ flip ^ 56];
    const Bitboard attacks = rookLookup(occupied, sq) | bishopLookup(occupied, sq);
    score += (popCount(attacks & reachable) - QueenMobilityBase) * QueenMobility;
    if (attacks & kingZone) {
      units += QueenAttackUnits * popCount(attacks & kingZone);
      ++attackers;
    }
  }
  score += squareTables.entry[WKING][us.king ^ flip ^ 56];
  if (popCount(us.bishops) >= 2) score += BishopPair;

  // Pawn structure: doubled, isolated, passed.
  for (Bitboard b = us.pawns; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    const Bitboard file = FileA << fileOf(sq);
    const Bitboard neighbours = ((file & NotFileH) << 1) | ((file & NotFileA) >> 1);
    const Bitboard ahead = white ? whitePassedPawnMask[sq] : blackPassedPawnMask[sq];
    if (us.pawns & ahead & file) score += DoubledPawn;
    if (!(us.pawns & neighbours)) score += IsolatedPawn;
    if (!(them.pawns & ahead) && !(us.pawns & ahead & file)) {
      const int rank = white ? rankOf(sq) : 7 - rankOf(sq);
      score += PassedPawn[rank];
      const int front = white ? sq + 8 : sq - 8;
      score.eg += PassedKingDistance * rank * (distance(front, them.king) - distance(front, us.king));
      if (!(occupied & ahead & file)) score.eg += UnstoppableBlocker * rank * rank;
    }
  }

  // The own king's pawn shield.
  const int kingFile = fileOf(us.king);
  int shield = 0;
  for (int f = kingFile - 1; f <= kingFile + 1; ++f) {
    if (f < 0 || f > 7) continue;
    for (int step = 1; step <= 2; ++step) {
      const int rank = rankOf(us.king) + (white ? step : -step);
      if (rank < 0 || rank > 7) continue;
      if (us.pawns & squareBit(rank * 8 + f)) {
        shield += step == 1 ? ShieldPawn : ShieldPawn / 2;
        break;
      }
    }
  }
  if (!(us.pawns & (FileA << kingFile))) shield -= OpenKingFile;
  score.mg += shield;

  danger = kingDanger(units, attackers);
  return score;
}

inline int phaseOf(const SideView& v) {
  return KnightPhase * popCount(v.knights) + BishopPhase * popCount(v.bishops) + RookPhase * popCount(v.rooks) +
         QueenPhase * popCount(v.queens);
}

inline int nonPawnMaterial(const SideView& v) {
  return KnightMaterial.eg * popCount(v.knights) + BishopMaterial.eg * popCount(v.bishops) +
         RookMaterial.eg * popCount(v.rooks) + QueenMaterial.eg * popCount(v.queens);
}

}  // namespace

int evaluateTapered(const Position& pos) {
  const SideView white = viewOf<White>(pos), black = viewOf<Black>(pos);

  // Step 1. Neither side can mate: a king alone or with a single minor piece each.
  const int whitePieces = nonPawnMaterial(white), blackPieces = nonPawnMaterial(black);
  if (!white.pawns && !black.pawns && whitePieces <= BishopMaterial.eg && blackPieces <= BishopMaterial.eg) return 0;

  // Step 2. Both sides' terms and the attacks on each king.
  int whiteDanger = 0, blackDanger = 0;  // what each side's attacks on the other king are worth
  Pair score = sideTerms<White>(pos, white, black, whiteDanger) - sideTerms<Black>(pos, black, white, blackDanger);
  score.mg += whiteDanger - blackDanger;
  score += pos.sideToMove == White ? Tempo : Pair{-Tempo.mg, -Tempo.eg};

  // Step 3. The phase blend.
  int phase = phaseOf(white) + phaseOf(black);
  if (phase > PhaseTotal) phase = PhaseTotal;
  int value = (score.mg * phase + score.eg * (PhaseTotal - phase)) / PhaseTotal;

  // Step 4. A side ahead without pawns and with at most a minor piece more wins seldom.
  const bool whiteAhead = value > 0;
  const Bitboard strongPawns = whiteAhead ? white.pawns : black.pawns;
  const int margin = whiteAhead ? whitePieces - blackPieces : blackPieces - whitePieces;
  if (!strongPawns && margin <= BishopMaterial.eg) value /= 8;

  return pos.sideToMove == White ? value : -value;
}

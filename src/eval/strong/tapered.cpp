#include "eval/strong/tapered.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "board/sliders.h"
#include "board/tables.h"
#include "board/zobrist.h"

namespace {

// Entries handed to a trace must be references into this table, not copies: paramIndex finds a
// weight's index from its address.
constexpr const EvalParams& P = Params;

// Piece values for the two rules on material (no mating material, a side
// ahead by little without pawns), fixed apart from the fitted material so
// that a new fit leaves those rules where they are.
constexpr int KnightRuleValue = 300, BishopRuleValue = 320, RookRuleValue = 530, QueenRuleValue = 950;

// [kind][square] for White with the material included; Black reads square ^ 56.
struct SquareTables {
  Pair entry[7][64];
};

// Folding the material in lets one lookup score a piece's value and its square together. Row 0,
// for no piece, stays zero.
constexpr SquareTables buildSquareTables() {
  SquareTables t{};
  const Pair* squares[7] = {nullptr,         P.kingSquares,   P.queenSquares, P.rookSquares,
                            P.bishopSquares, P.knightSquares, P.pawnSquares};
  const Pair material[7] = {{0, 0}, {0, 0}, P.queenValue, P.rookValue, P.bishopValue, P.knightValue, P.pawnValue};
  for (int kind = 1; kind <= 6; ++kind)
    for (int sq = 0; sq < 64; ++sq) t.entry[kind][sq] = material[kind] + squares[kind][sq ^ 56];
  return t;
}
constexpr SquareTables squareTables = buildSquareTables();

// The search's evaluation records nothing.
struct NoTrace {
  static constexpr bool Enabled = false;
  template <int Side>
  void use(const Pair&, int) {}
  template <int Side>
  void kingInput(int, int) {}
};

// The tuner's records every use of an entry.
struct Tracer {
  static constexpr bool Enabled = true;
  EvalTrace& t;
  template <int Side>
  void use(const Pair& entry, int count) {
    t.uses[paramIndex(entry)] += Side == White ? count : -count;
  }
  template <int Side>
  void kingInput(int input, int count) {
    t.kingInputs[Side][input] += count;
  }
};

// What `units` of attack are worth to the attacker (once enough pieces attack).
inline int kingDangerOf(int units, int cap) {
  if (units <= 0) return 0;
  const int danger = units * units / KingDangerDivisor;
  return danger > cap ? cap : danger;
}

// The attack on one king so far: its units and the pieces that reach the
// king's surroundings.
struct KingAttack {
  Pair units;
  int attackers;
};

constexpr Bitboard NotFileA = ~FileA, NotFileH = ~FileH;
// The lowest byte, 0xAA, sets b1, d1, f1 and h1.
constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAull;

// The masks stop captures from wrapping round the board's edge: without them a pawn on a2 (8)
// shifted by 7 would attack h2 (15).
inline Bitboard whitePawnAttackSet(Bitboard pawns) { return ((pawns & NotFileA) << 7) | ((pawns & NotFileH) << 9); }
inline Bitboard blackPawnAttackSet(Bitboard pawns) { return ((pawns & NotFileA) >> 9) | ((pawns & NotFileH) >> 7); }

// Three doubling shifts carry a square to the top of its file, and three more bring the result
// down to rank 1, so one pawn marks all eight squares of its file.
inline Bitboard fileFill(Bitboard b) {
  b |= b << 8;
  b |= b << 16;
  b |= b << 32;
  b |= b >> 8;
  b |= b >> 16;
  b |= b >> 32;
  return b;
}

// King steps between two squares, [a][b].
struct DistanceTable {
  std::uint8_t steps[64][64];
};

constexpr DistanceTable buildDistanceTable() {
  DistanceTable t{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int files = fileOf(a) > fileOf(b) ? fileOf(a) - fileOf(b) : fileOf(b) - fileOf(a);
      const int ranks = rankOf(a) > rankOf(b) ? rankOf(a) - rankOf(b) : rankOf(b) - rankOf(a);
      t.steps[a][b] = static_cast<std::uint8_t>(files > ranks ? files : ranks);
    }
  return t;
}
constexpr DistanceTable distanceTable = buildDistanceTable();

inline int distance(int a, int b) { return distanceTable.steps[a][b]; }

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
  // Edit mode may leave a pawn on the first or last rank, where no pawn can
  // stand and the square in front of it is off the board: the evaluation
  // leaves such pawns out.
  return {(white ? pos.WhitePawns : pos.BlackPawns) & ~(Rank1 | Rank8),
          white ? pos.WhiteKnights : pos.BlackKnights,
          bq & ~rq,
          rq & ~bq,
          rq & bq,
          white ? pos.WhitePieces : pos.BlackPieces,
          white ? pos.whiteKingSquare : pos.blackKingSquare};
}

// The squares one side attacks, by kind of attacker and in all.
struct AttackMaps {
  // `all` includes the king's attacks too, which have no set of their own. The sets are unions:
  // how many pieces attack a square is not kept.
  Bitboard pawns, knights, bishops, rooks, queens, all;
};

// One side's pawns on their own: material and squares, doubled, isolated,
// backward, connected and passed pawns; in `passed` the passed ones.
template <int Side, class Trace>
Pair pawnTerms(const SideView& us, const SideView& them, Bitboard& passed, Trace& trace) {
  constexpr bool white = Side == White;
  const int flip = white ? 56 : 0;
  const Bitboard pawnAttacks = white ? whitePawnAttackSet(us.pawns) : blackPawnAttackSet(us.pawns);
  const Bitboard enemyPawnAttacks = white ? blackPawnAttackSet(them.pawns) : whitePawnAttackSet(them.pawns);
  Pair score{0, 0};
  passed = 0;
  for (Bitboard b = us.pawns; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WPAWN][sq ^ flip ^ 56];
    trace.template use<Side>(P.pawnValue, 1);
    trace.template use<Side>(P.pawnSquares[sq ^ flip], 1);
    const Bitboard file = FileA << fileOf(sq);
    const Bitboard neighbours = ((file & NotFileH) << 1) | ((file & NotFileA) >> 1);
    const Bitboard ahead = white ? whitePassedPawnMask[sq] : blackPassedPawnMask[sq];
    const int rank = white ? rankOf(sq) : 7 - rankOf(sq);
    if (us.pawns & ahead & file) {
      score += P.doubledPawn;
      trace.template use<Side>(P.doubledPawn, 1);
    }
    const Bitboard beside = neighbours & (Rank1 << (8 * rankOf(sq)));
    if (!(us.pawns & neighbours)) {
      score += P.isolatedPawn;
      trace.template use<Side>(P.isolatedPawn, 1);
    } else {
      // Backward: every neighbour has gone ahead, and an enemy pawn guards
      // the square in front.
      const Bitboard behind = neighbours & (white ? blackPassedPawnMask[sq] : whitePassedPawnMask[sq]);
      const int stop = white ? sq + 8 : sq - 8;
      if (!(us.pawns & (behind | beside)) && (enemyPawnAttacks & squareBit(stop))) {
        score += P.backwardPawn;
        trace.template use<Side>(P.backwardPawn, 1);
      }
    }
    if ((us.pawns & beside) || (pawnAttacks & squareBit(sq))) {
      score += P.connectedPawn[rank];
      trace.template use<Side>(P.connectedPawn[rank], 1);
    }
    if (!(them.pawns & ahead) && !(us.pawns & ahead & file)) {
      passed |= squareBit(sq);
      score += P.passedPawn[rank];
      trace.template use<Side>(P.passedPawn[rank], 1);
    }
  }
  return score;
}

// The pawns about one side's king, which depend on the pawns and that king
// alone. Its pawn shield: on each of the three files in front of the king,
// the nearer of the pawns one and two ranks ahead, and an own pawn on its
// file. Then shelter and storm on its file and the two beside it: the own
// pawn nearest the king and the enemy pawn nearest it, by their ranks ahead
// of the king, the enemy's blocked or free. Last, pawns on its flank.
template <int Side, class Trace>
Pair kingPawnTerms(const SideView& us, const SideView& them, Trace& trace) {
  constexpr bool white = Side == White;
  const int kingFile = fileOf(us.king), kingRank = white ? rankOf(us.king) : 7 - rankOf(us.king);
  Pair score{0, 0};
  const int frontRank = rankOf(us.king) + (white ? 1 : -1);
  const Bitboard nearRow = frontRank >= 0 && frontRank <= 7 ? kingAttacks[us.king] & (Rank1 << (8 * frontRank)) : 0;
  const Bitboard near = us.pawns & nearRow;
  const Bitboard farRow = white ? nearRow << 8 : nearRow >> 8;
  const Bitboard far = us.pawns & farRow & ~(white ? near << 8 : near >> 8);
  const int nearCount = popCount(near), farCount = popCount(far);
  score += nearCount * P.shieldPawnNear + farCount * P.shieldPawnFar;
  trace.template use<Side>(P.shieldPawnNear, nearCount);
  trace.template use<Side>(P.shieldPawnFar, farCount);
  if (!(us.pawns & (FileA << kingFile))) {
    score += P.openKingFile;
    trace.template use<Side>(P.openKingFile, 1);
  }

  const int middle = kingFile < 1 ? 1 : kingFile > 6 ? 6 : kingFile;
  // The ranks from the king's on, seen from the side.
  const Bitboard inFront = white ? ~Bitboard{0} << (8 * rankOf(us.king)) : ~Bitboard{0} >> (8 * (7 - rankOf(us.king)));
  const Bitboard ahead = white ? inFront << 8 : inFront >> 8;
  for (int file = middle - 1; file <= middle + 1; ++file) {
    const Bitboard column = FileA << file;
    const Bitboard own = us.pawns & column & inFront, enemy = them.pawns & column & ahead;
    int shelter = 7;
    if (own) shelter = (white ? rankOf(lowestBit(own)) : 7 - rankOf(highestBit(own))) - kingRank;
    const Pair& shelterEntry = P.kingShelter[(file == kingFile ? 0 : 8) + (shelter > 7 ? 7 : shelter)];
    score += shelterEntry;
    trace.template use<Side>(shelterEntry, 1);
    int storm = 0;
    bool blocked = false;
    if (enemy) {
      const int sq = white ? lowestBit(enemy) : highestBit(enemy);
      storm = (white ? rankOf(sq) : 7 - rankOf(sq)) - kingRank;
      blocked = (us.pawns & squareBit(white ? sq - 8 : sq + 8)) != 0;
    }
    const Pair& stormEntry = P.kingStorm[(blocked ? 8 : 0) + storm];
    score += stormEntry;
    trace.template use<Side>(stormEntry, 1);
  }
  // The king's flank: files a-d, c-f or e-h.
  constexpr Bitboard Flanks[8] = {0x0F0F0F0F0F0F0F0Full, 0x0F0F0F0F0F0F0F0Full, 0x0F0F0F0F0F0F0F0Full,
                                  0x3C3C3C3C3C3C3C3Cull, 0x3C3C3C3C3C3C3C3Cull, 0xF0F0F0F0F0F0F0F0ull,
                                  0xF0F0F0F0F0F0F0F0ull, 0xF0F0F0F0F0F0F0F0ull};
  if (!((us.pawns | them.pawns) & Flanks[kingFile])) {
    score += P.pawnlessFlank;
    trace.template use<Side>(P.pawnlessFlank, 1);
  }
  return score;
}

// Everything of one side but its pawns' terms and those about its king:
// pieces, mobility, passed pawns against the kings, in `attack` its attacks
// on the other side's king, and in `maps` the squares it attacks.
template <int Side, class Trace>
Pair sideTerms(const Position& pos, const SideView& us, const SideView& them, Bitboard passed, KingAttack& attack,
               AttackMaps& maps, Trace& trace) {
  constexpr bool white = Side == White;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  const Bitboard enemyPawnAttacks = white ? blackPawnAttackSet(them.pawns) : whitePawnAttackSet(them.pawns);
  const Bitboard reachable = ~us.own & ~enemyPawnAttacks;
  const Bitboard kingZone = kingAttacks[them.king] | squareBit(them.king);
  const int flip = white ? 56 : 0;
  Pair score{0, 0};
  attack = {{0, 0}, 0};
  Bitboard knightAttackSet = 0, bishopAttackSet = 0, rookAttacks = 0, queenAttackSet = 0;
  const Bitboard pawnAttacks = white ? whitePawnAttackSet(us.pawns) : blackPawnAttackSet(us.pawns);
  const Bitboard pawnsInFront = white ? us.pawns >> 8 : us.pawns << 8;  // squares just behind own pawns
  // An outpost: ranks 4 to 6 of the side, guarded by an own pawn, and no
  // enemy pawn on a neighbouring file ahead that could drive a piece away.
  const auto isOutpost = [&](int sq) {
    const int rank = white ? rankOf(sq) : 7 - rankOf(sq);
    if (rank < 3 || rank > 5 || !(pawnAttacks & squareBit(sq))) return false;
    const Bitboard ahead = white ? whitePassedPawnMask[sq] : blackPassedPawnMask[sq];
    return !(them.pawns & ahead & ~(FileA << fileOf(sq)));
  };
  // A knight's or bishop's outpost and the own pawn in front of it.
  const auto minorPlacement = [&](int sq, const Pair& outpost) {
    if (isOutpost(sq)) {
      score += outpost;
      trace.template use<Side>(outpost, 1);
    }
    if (pawnsInFront & squareBit(sq)) {
      score += P.minorBehindPawn;
      trace.template use<Side>(P.minorBehindPawn, 1);
    }
  };

  // Material, squares and mobility, piece by piece (the pawns' are in pawnTerms).
  for (Bitboard b = us.knights; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WKNIGHT][sq ^ flip ^ 56];
    const Bitboard attacks = knightAttacks[sq];
    knightAttackSet |= attacks;
    const int mobility = popCount(attacks & reachable);
    score += P.knightMobility[mobility];
    if (attacks & kingZone) {
      const int squares = popCount(attacks & kingZone);
      attack.units += squares * P.kingDangerUnits[KnightZoneAttacks];
      ++attack.attackers;
      trace.template kingInput<Side>(KnightZoneAttacks, squares);
    }
    minorPlacement(sq, P.knightOutpost);
    const int kingDistance = distance(sq, us.king);
    score += kingDistance * P.knightKingDistance;
    trace.template use<Side>(P.knightKingDistance, kingDistance);
    trace.template use<Side>(P.knightValue, 1);
    trace.template use<Side>(P.knightSquares[sq ^ flip], 1);
    trace.template use<Side>(P.knightMobility[mobility], 1);
  }
  for (Bitboard b = us.bishops; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WBISHOP][sq ^ flip ^ 56];
    const Bitboard attacks = bishopLookup(occupied, sq);
    bishopAttackSet |= attacks;
    const int mobility = popCount(attacks & reachable);
    score += P.bishopMobility[mobility];
    if (attacks & kingZone) {
      const int squares = popCount(attacks & kingZone);
      attack.units += squares * P.kingDangerUnits[BishopZoneAttacks];
      ++attack.attackers;
      trace.template kingInput<Side>(BishopZoneAttacks, squares);
    }
    minorPlacement(sq, P.bishopOutpost);
    const int kingDistance = distance(sq, us.king);
    score += kingDistance * P.bishopKingDistance;
    trace.template use<Side>(P.bishopKingDistance, kingDistance);
    const int sameColour = popCount(us.pawns & ((LightSquares & squareBit(sq)) ? LightSquares : ~LightSquares));
    score += sameColour * P.bishopPawnSameColour;
    trace.template use<Side>(P.bishopPawnSameColour, sameColour);
    trace.template use<Side>(P.bishopValue, 1);
    trace.template use<Side>(P.bishopSquares[sq ^ flip], 1);
    trace.template use<Side>(P.bishopMobility[mobility], 1);
  }
  const Bitboard ownPawnFiles = fileFill(us.pawns), enemyPawnFiles = fileFill(them.pawns);
  const Bitboard seventh = white ? Rank7 : Rank2, eighth = white ? Rank8 : Rank1;
  const bool seventhMatters = (them.pawns & seventh) || (squareBit(them.king) & eighth);
  for (Bitboard b = us.rooks; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WROOK][sq ^ flip ^ 56];
    const Bitboard attacks = rookLookup(occupied, sq);
    rookAttacks |= attacks;
    const int mobility = popCount(attacks & reachable);
    score += P.rookMobility[mobility];
    if (attacks & kingZone) {
      const int squares = popCount(attacks & kingZone);
      attack.units += squares * P.kingDangerUnits[RookZoneAttacks];
      ++attack.attackers;
      trace.template kingInput<Side>(RookZoneAttacks, squares);
    }
    if (!(ownPawnFiles & squareBit(sq))) {
      const Pair& file = (enemyPawnFiles & squareBit(sq)) ? P.rookHalfOpenFile : P.rookOpenFile;
      score += file;
      trace.template use<Side>(file, 1);
    }
    if (seventhMatters && (squareBit(sq) & seventh)) {
      score += P.rookOnSeventh;
      trace.template use<Side>(P.rookOnSeventh, 1);
    }
    trace.template use<Side>(P.rookValue, 1);
    trace.template use<Side>(P.rookSquares[sq ^ flip], 1);
    trace.template use<Side>(P.rookMobility[mobility], 1);
  }
  for (Bitboard b = us.queens; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    score += squareTables.entry[WQUEEN][sq ^ flip ^ 56];
    const Bitboard attacks = rookLookup(occupied, sq) | bishopLookup(occupied, sq);
    queenAttackSet |= attacks;
    const int mobility = popCount(attacks & reachable);
    score += P.queenMobility[mobility];
    if (attacks & kingZone) {
      const int squares = popCount(attacks & kingZone);
      attack.units += squares * P.kingDangerUnits[QueenZoneAttacks];
      ++attack.attackers;
      trace.template kingInput<Side>(QueenZoneAttacks, squares);
    }
    if (seventhMatters && (squareBit(sq) & seventh)) {
      score += P.queenOnSeventh;
      trace.template use<Side>(P.queenOnSeventh, 1);
    }
    trace.template use<Side>(P.queenValue, 1);
    trace.template use<Side>(P.queenSquares[sq ^ flip], 1);
    trace.template use<Side>(P.queenMobility[mobility], 1);
  }
  score += squareTables.entry[WKING][us.king ^ flip ^ 56];
  trace.template use<Side>(P.kingSquares[us.king ^ flip], 1);
  // Material: each knight and rook with the own pawns, and a rook its
  // uncastled king has shut in.
  const int ownPawns = popCount(us.pawns), knightCount = popCount(us.knights), rookCount = popCount(us.rooks);
  score += knightCount * ownPawns * P.knightPawns + rookCount * ownPawns * P.rookPawns;
  trace.template use<Side>(P.knightPawns, knightCount * ownPawns);
  trace.template use<Side>(P.rookPawns, rookCount * ownPawns);
  const int kingRank = white ? rankOf(us.king) : 7 - rankOf(us.king);
  if (kingRank == 0 && !(pos.castleRights & (white ? WhiteShort | WhiteLong : BlackShort | BlackLong))) {
    const int kingFile = fileOf(us.king);
    const Bitboard firstRank = white ? Rank1 : Rank1 << 56;
    // A king on the f to h files shuts in a rook beyond it, one on the a to c files a rook before it.
    const Bitboard shutIn = kingFile >= 5   ? firstRank & ~((squareBit(us.king) << 1) - 1)
                            : kingFile <= 2 ? firstRank & (squareBit(us.king) - 1)
                                            : 0;
    if (us.rooks & shutIn) {
      score += P.trappedRook;
      trace.template use<Side>(P.trappedRook, 1);
    }
  }
  if (popCount(us.bishops) >= 2) {
    score += P.bishopPair;
    trace.template use<Side>(P.bishopPair, 1);
  }

  // Threats on the other side's pieces.
  const Bitboard majors = them.rooks | them.queens;
  const int byPawn = popCount(pawnAttacks & (them.knights | them.bishops | majors));
  const int byMinor = popCount((knightAttackSet | bishopAttackSet) & majors),
            byRook = popCount(rookAttacks & them.queens);
  score += byPawn * P.threatByPawn + byMinor * P.threatByMinor + byRook * P.threatByRook;
  trace.template use<Side>(P.threatByPawn, byPawn);
  trace.template use<Side>(P.threatByMinor, byMinor);
  trace.template use<Side>(P.threatByRook, byRook);

  // Passed pawns (pawnTerms scores their rank): the kings' distances and a free path.
  for (Bitboard b = passed; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    const int rank = white ? rankOf(sq) : 7 - rankOf(sq);
    const int front = white ? sq + 8 : sq - 8;
    const int nearer = rank * (distance(front, them.king) - distance(front, us.king));
    score += nearer * P.passedKingDistance;
    trace.template use<Side>(P.passedKingDistance, nearer);
    const Bitboard ahead = white ? whitePassedPawnMask[sq] : blackPassedPawnMask[sq];
    if (!(occupied & ahead & (FileA << fileOf(sq)))) {
      score += rank * rank * P.passedFreePath;
      trace.template use<Side>(P.passedFreePath, rank * rank);
    }
  }

  maps = {pawnAttacks,
          knightAttackSet,
          bishopAttackSet,
          rookAttacks,
          queenAttackSet,
          pawnAttacks | knightAttackSet | bishopAttackSet | rookAttacks | queenAttackSet | kingAttacks[us.king]};
  return score;
}

// What one side's attacks do against the other's: pieces left hanging,
// checks from squares the other side does not guard, the danger to the
// other king, and space behind the own pawns in the centre.
template <int Side, class Trace>
Pair crossTerms(const Position& pos, const SideView& us, const SideView& them, const AttackMaps& ours,
                const AttackMaps& theirs, KingAttack attack, Bitboard passed, Trace& trace) {
  constexpr bool white = Side == White;
  const Bitboard occupied = pos.WhitePieces | pos.BlackPieces;
  Pair score{0, 0};

  // Passed pawns, by rank: each king's distance to the square in front, and
  // whether the pawn can step there without being taken.
  for (Bitboard b = passed; b; b = clearLowest(b)) {
    const int sq = lowestBit(b);
    const int rank = white ? rankOf(sq) : 7 - rankOf(sq);
    const int front = white ? sq + 8 : sq - 8;
    const int own = distance(front, us.king), enemy = distance(front, them.king);
    score += own * P.passedOwnKing[rank] + enemy * P.passedEnemyKing[rank];
    trace.template use<Side>(P.passedOwnKing[rank], own);
    trace.template use<Side>(P.passedEnemyKing[rank], enemy);
    if (!(occupied & squareBit(front)) && !(theirs.all & squareBit(front))) {
      score += P.passedSafeAdvance[rank];
      trace.template use<Side>(P.passedSafeAdvance[rank], 1);
    }
  }

  const Bitboard theirPieces = them.knights | them.bishops | them.rooks | them.queens;
  const int hanging = popCount(theirPieces & ours.all & ~theirs.all);
  score += hanging * P.hangingPiece;
  trace.template use<Side>(P.hangingPiece, hanging);
  const Bitboard theirMinors = (them.knights | them.bishops) & ~theirs.pawns;
  const int threats[4] = {
      popCount(theirMinors & (ours.knights | ours.bishops)), popCount(theirMinors & (ours.rooks | ours.queens)),
      popCount(theirPieces & kingAttacks[us.king] & ~theirs.all), popCount(them.pawns & ours.all & ~theirs.all)};
  const Pair* threatEntries[4] = {&P.threatMinorByMinor, &P.threatMinorByMajor, &P.threatByKing, &P.weakPawnAttacked};
  for (int k = 0; k < 4; ++k) {
    score += threats[k] * *threatEntries[k];
    trace.template use<Side>(*threatEntries[k], threats[k]);
  }

  const Bitboard safe = ~us.own & ~theirs.all;
  const Bitboard bishopRays = bishopLookup(occupied, them.king), rookRays = rookLookup(occupied, them.king);
  // By kind of checking piece, in P.safeCheck's order. Named one by one: an
  // array of them was written word by word and read straight back by vector
  // loads, which had to wait for the stores.
  const Bitboard knightChecks = knightAttacks[them.king] & ours.knights & safe,
                 bishopChecks = bishopRays & ours.bishops & safe, rookChecks = rookRays & ours.rooks & safe,
                 queenChecks = (bishopRays | rookRays) & ours.queens & safe;
  const auto safeCheck = [&](Bitboard checks, const Pair& entry) {
    if (checks) {
      score += entry;
      trace.template use<Side>(entry, 1);
    }
  };
  safeCheck(knightChecks, P.safeCheck[0]);
  safeCheck(bishopChecks, P.safeCheck[1]);
  safeCheck(rookChecks, P.safeCheck[2]);
  safeCheck(queenChecks, P.safeCheck[3]);

  // King danger, once enough pieces attack the king's surroundings: the
  // attacks, the safe checks, the weak squares there and the queen.
  if (attack.attackers >= KingDangerAttackers) {
    const Bitboard zone = kingAttacks[them.king];
    const Bitboard guards = theirs.pawns | theirs.knights | theirs.bishops | theirs.rooks;
    const int counts[] = {popCount(knightChecks),
                          popCount(bishopChecks),
                          popCount(rookChecks),
                          popCount(queenChecks),
                          popCount(zone & ours.all & ~guards),
                          us.queens ? 0 : 1};
    for (int k = 0; k < 6; ++k) {
      attack.units += counts[k] * P.kingDangerUnits[KnightSafeChecks + k];
      trace.template kingInput<Side>(KnightSafeChecks + k, counts[k]);
    }
    score += Pair{kingDangerOf(attack.units.mg, P.kingDangerCap.mg), kingDangerOf(attack.units.eg, P.kingDangerCap.eg)};
    if constexpr (Trace::Enabled) trace.t.kingDanger[Side] = true;
  }

  constexpr Bitboard CentreFiles = FileA << 2 | FileA << 3 | FileA << 4 | FileA << 5;
  const Bitboard centre =
      CentreFiles & (white ? Rank1 << 8 | Rank1 << 16 | Rank1 << 24 : Rank1 << 32 | Rank1 << 40 | Rank1 << 48);
  const int space = popCount(centre & ~us.pawns & ~theirs.pawns);
  score += space * P.space;
  trace.template use<Side>(P.space, space);
  return score;
}

inline int phaseOf(const SideView& v) {
  return KnightPhase * popCount(v.knights) + BishopPhase * popCount(v.bishops) + RookPhase * popCount(v.rooks) +
         QueenPhase * popCount(v.queens);
}

inline int nonPawnMaterial(const SideView& v) {
  return KnightRuleValue * popCount(v.knights) + BishopRuleValue * popCount(v.bishops) +
         RookRuleValue * popCount(v.rooks) + QueenRuleValue * popCount(v.queens);
}

// A bare king (on `weakKing`) on or beside the corner where `Side`'s pawns
// would queen holds the draw when those pawns all stand on that rook file and
// `Side` has no piece but bishops of the colour the queening square is not:
// the pawns cannot drive the king out and the bishops cannot guard the corner.
template <int Side>
bool rookPawnsHeld(const SideView& strong, int weakKing) {
  if (!strong.pawns || (strong.knights | strong.rooks | strong.queens)) return false;
  const int file = !(strong.pawns & ~FileA) ? 0 : !(strong.pawns & ~FileH) ? 7 : -1;
  if (file < 0) return false;
  const int queening = (Side == White ? 56 : 0) + file;
  const Bitboard cornerColour = squareBit(queening) & LightSquares ? LightSquares : ~LightSquares;
  return !(strong.bishops & cornerColour) && distance(weakKing, queening) <= 1;
}

// The middle game and the end game blended by `phase`, the end game scaled
// first by `scales` of the side it favours (White's, Black's).
inline int blendPhases(Pair score, int phase, const int scales[2]) {
  const int eg = score.eg * scales[score.eg > 0 ? White : Black] / EndgameScaleFull;
  return (score.mg * phase + eg * (PhaseTotal - phase)) / PhaseTotal;
}

// Both sides' pawn terms (White's less Black's) and their passed pawns,
// then the pawns about both kings, from the table when there is one.
template <class Trace>
Pair pawnStructure(const SideView& white, const SideView& black, StrongPawnTable* table, Bitboard passed[2],
                   Trace& trace) {
  if (!table)
    return pawnTerms<White>(white, black, passed[White], trace) - pawnTerms<Black>(black, white, passed[Black], trace) +
           kingPawnTerms<White>(white, black, trace) - kingPawnTerms<Black>(black, white, trace);
  StrongPawnEntry& entry = table->entryOf(white.pawns, black.pawns);
  if (entry.pawns[White] != white.pawns || entry.pawns[Black] != black.pawns) {
    const Pair score =
        pawnTerms<White>(white, black, passed[White], trace) - pawnTerms<Black>(black, white, passed[Black], trace);
    entry = {{white.pawns, black.pawns}, {passed[White], passed[Black]}, score, {0, 0}, {}};
  }
  passed[White] = entry.passed[White];
  passed[Black] = entry.passed[Black];
  if (entry.kingSquare[White] != white.king + 1) {
    entry.kingSquare[White] = static_cast<std::uint8_t>(white.king + 1);
    entry.kingScore[White] = kingPawnTerms<White>(white, black, trace);
  }
  if (entry.kingSquare[Black] != black.king + 1) {
    entry.kingSquare[Black] = static_cast<std::uint8_t>(black.king + 1);
    entry.kingScore[Black] = kingPawnTerms<Black>(black, white, trace);
  }
  return entry.score + entry.kingScore[White] - entry.kingScore[Black];
}

template <class Trace>
int evaluate(const Position& pos, StrongPawnTable* pawnTable, Trace& trace) {
  const SideView white = viewOf<White>(pos), black = viewOf<Black>(pos);

  // Step 1. Neither side can mate: a king alone or with a single minor piece
  // each, or a bare king in the corner before rook pawns.
  const int whitePieces = nonPawnMaterial(white), blackPieces = nonPawnMaterial(black);
  if ((!white.pawns && !black.pawns && whitePieces <= BishopRuleValue && blackPieces <= BishopRuleValue) ||
      (!blackPieces && !black.pawns && rookPawnsHeld<White>(white, black.king)) ||
      (!whitePieces && !white.pawns && rookPawnsHeld<Black>(black, white.king))) {
    if constexpr (Trace::Enabled) trace.t.dead = true;
    return 0;
  }

  // Step 2. Both sides' terms and the attacks on each king.
  KingAttack whiteAttack, blackAttack;  // each side's attack on the other king
  AttackMaps whiteMaps, blackMaps;
  Bitboard passed[2];
  Pair score = pawnStructure(white, black, pawnTable, passed, trace);
  score += sideTerms<White>(pos, white, black, passed[White], whiteAttack, whiteMaps, trace) -
           sideTerms<Black>(pos, black, white, passed[Black], blackAttack, blackMaps, trace);
  score += crossTerms<White>(pos, white, black, whiteMaps, blackMaps, whiteAttack, passed[White], trace) -
           crossTerms<Black>(pos, black, white, blackMaps, whiteMaps, blackAttack, passed[Black], trace);
  if (pos.sideToMove == White) {
    score += P.tempo;
    trace.template use<White>(P.tempo, 1);
  } else {
    score -= P.tempo;
    trace.template use<Black>(P.tempo, 1);
  }

  // Step 3. The phase blend, the end game scaled by the pawns of the side it favours.
  int phase = phaseOf(white) + phaseOf(black);
  if (phase > PhaseTotal) phase = PhaseTotal;
  const int scales[2] = {endgameScale(popCount(white.pawns)), endgameScale(popCount(black.pawns))};
  int value = blendPhases(score, phase, scales);

  // Step 4. A side ahead without pawns and with at most a minor piece more wins seldom.
  const bool whiteAhead = value > 0;
  const Bitboard strongPawns = whiteAhead ? white.pawns : black.pawns;
  const int margin = whiteAhead ? whitePieces - blackPieces : blackPieces - whitePieces;
  if (!strongPawns && margin <= BishopRuleValue) value /= DrawishDivisor;

  // Step 5. Bishops of opposite colours alone with the pawns draw often.
  const bool oppositeBishops = !white.knights && !black.knights && !white.rooks && !black.rooks && !white.queens &&
                               !black.queens && popCount(white.bishops) == 1 && popCount(black.bishops) == 1 &&
                               !(LightSquares & white.bishops) != !(LightSquares & black.bishops);
  if (oppositeBishops) value /= OppositeBishopsDivisor;
  if constexpr (Trace::Enabled) {
    trace.t.oppositeBishops = oppositeBishops;
    trace.t.phase = phase;
    trace.t.endgameScale[White] = scales[White];
    trace.t.endgameScale[Black] = scales[Black];
    trace.t.scaledIfWhiteAhead = !white.pawns && whitePieces - blackPieces <= BishopRuleValue;
    trace.t.scaledIfBlackAhead = !black.pawns && blackPieces - whitePieces <= BishopRuleValue;
  }
  return value;  // for White
}

}  // namespace

// Turns White's value into the mover's. `pawns` may be null, and the pawn terms are then computed
// afresh.
int evaluateTapered(const Position& pos, StrongPawnTable* pawns) {
  NoTrace none;
  const int value = evaluate(pos, pawns, none);
  return pos.sideToMove == White ? value : -value;
}

// Returns the value for White, whoever is to move, unlike evaluateTapered. The trace is cleared
// first because the tracer adds to what it finds.
int traceTapered(const Position& pos, EvalTrace& trace) {
  trace = EvalTrace{};
  Tracer tracer{trace};
  return evaluate(pos, nullptr, tracer);
}

int replayTrace(const EvalTrace& trace, const Pair* params) {
  if (trace.dead) return 0;
  Pair score{0, 0};
  for (int i = 0; i < ParamCount; ++i) score += trace.uses[i] * params[i];
  const Pair* units = params + paramIndex(P.kingDangerUnits[0]);
  const Pair cap = params[paramIndex(P.kingDangerCap)];
  for (int side = White; side <= Black; ++side) {
    if (!trace.kingDanger[side]) continue;
    Pair sum{0, 0};
    for (int k = 0; k < KingDangerInputs; ++k) sum += trace.kingInputs[side][k] * units[k];
    const Pair danger{kingDangerOf(sum.mg, cap.mg), kingDangerOf(sum.eg, cap.eg)};
    score += side == White ? danger : -danger;
  }
  int value = blendPhases(score, trace.phase, trace.endgameScale);
  if (value > 0 ? trace.scaledIfWhiteAhead : trace.scaledIfBlackAhead) value /= DrawishDivisor;
  if (trace.oppositeBishops) value /= OppositeBishopsDivisor;
  return value;
}

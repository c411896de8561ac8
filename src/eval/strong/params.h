#pragma once
// The strong evaluation's weights: every number it adds to a score or
// multiplies a count by, as a middlegame and an endgame value, in one table.
// The values are in params.inc, which kaisla-tune (tools/tune.cpp) writes
// from a fit to games and people read: square tables as diagrams, rank 8
// first. They are compiled in as constants, so the evaluation reads them as
// it would literals; the tuner sees the same table as ParamCount pairs in
// the order of the record's fields.

#include <cstddef>
#include <string>

// A middlegame and an endgame value.
struct Pair {
  int mg, eg;
};
constexpr Pair operator+(Pair a, Pair b) { return {a.mg + b.mg, a.eg + b.eg}; }
constexpr Pair operator-(Pair a, Pair b) { return {a.mg - b.mg, a.eg - b.eg}; }
constexpr Pair operator-(Pair a) { return {-a.mg, -a.eg}; }
constexpr Pair operator*(int k, Pair a) { return {k * a.mg, k * a.eg}; }
constexpr Pair& operator+=(Pair& a, Pair b) { return a = a + b; }
constexpr Pair& operator-=(Pair& a, Pair b) { return a = a - b; }

// Entry counts of the tables: mobility by squares reached, passed pawns by rank.
constexpr int KnightMoves = 9, BishopMoves = 14, RookMoves = 15, QueenMoves = 28;

// What the units of king danger count, for the side attacking: squares of
// the enemy king's surroundings attacked, by each attacking piece's kind;
// squares a piece of each kind could give a safe check from (neither own
// pieces there nor enemy guards); squares of the king's surroundings
// attacked and guarded by nothing but the king or queen; and 1 without a
// queen.
enum KingDangerInput {
  KnightZoneAttacks,
  BishopZoneAttacks,
  RookZoneAttacks,
  QueenZoneAttacks,
  KnightSafeChecks,
  BishopSafeChecks,
  RookSafeChecks,
  QueenSafeChecks,
  WeakZoneSquares,
  NoQueen,
  KingDangerInputs
};

// The fields in the order of the table. Penalties are negative values.
struct EvalParams {
  // Material.
  Pair pawnValue, knightValue, bishopValue, rookValue, queenValue;
  // Piece-square tables, seen from White, rank 8 first as printed: White's
  // entry for square sq is element sq ^ 56, Black's element sq.
  Pair pawnSquares[64], knightSquares[64], bishopSquares[64], rookSquares[64], queenSquares[64], kingSquares[64];
  // Mobility by the number of squares a piece reaches that are neither held
  // by its own side nor guarded by enemy pawns.
  Pair knightMobility[KnightMoves], bishopMobility[BishopMoves], rookMobility[RookMoves], queenMobility[QueenMoves];
  // Pieces.
  Pair bishopPair, rookOpenFile, rookHalfOpenFile;
  // Pawns: doubled is each pawn behind another of its own.
  Pair doubledPawn, isolatedPawn;
  Pair passedPawn[8];       // by rank seen from the pawn's side (rank 2 = index 1)
  Pair passedKingDistance;  // times the pawn's rank and how much nearer the own king is to the square in front
  Pair passedFreePath;      // times the rank squared, no piece in front of the pawn
  // A passed pawn by rank: times the own king's and the enemy king's
  // distance to the square in front of it, and that square empty and not
  // attacked by the enemy.
  Pair passedOwnKing[8], passedEnemyKing[8], passedSafeAdvance[8];
  // A pawn whose neighbours have all gone ahead, with an enemy pawn guarding
  // the square in front.
  Pair backwardPawn;
  // King safety: the own king's pawn shield (a pawn of the three files in
  // front of it one or two ranks ahead), no own pawn on its file.
  Pair shieldPawnNear, shieldPawnFar, openKingFile;
  // The pawns of the king's file and the two beside it (a king on the a or
  // h file counts the b or g file's neighbours): the own pawn nearest in
  // front of the king by its ranks ahead (0 beside it, 7 for none), on the
  // king's file (0-7) and beside it (8-15); the enemy pawn nearest in front
  // of the king by its ranks ahead (0 for none), free (0-7) and blocked by an
  // own pawn (8-15).
  Pair kingShelter[16], kingStorm[16];
  // Units of attack on the enemy king (KingDangerInput says which counts
  // they multiply); once two or more pieces attack the king's
  // surroundings, the attacker gains min(kingDangerCap, units^2 /
  // KingDangerDivisor) of the units above zero.
  Pair kingDangerUnits[KingDangerInputs];
  Pair kingDangerCap;
  // Threats: each enemy piece (not a pawn) that an own pawn attacks, each
  // enemy rook or queen that an own knight or bishop attacks, each enemy
  // queen that an own rook attacks.
  Pair threatByPawn, threatByMinor, threatByRook;
  // Minor pieces: on an outpost (ranks 4 to 6 seen from their side, guarded
  // by an own pawn, out of reach of every enemy pawn), or shielded by an own
  // pawn on the square in front; a bishop's own pawns on its colour, each.
  Pair knightOutpost, bishopOutpost, minorBehindPawn, bishopPawnSameColour;
  // A rook on the seventh rank with the enemy king on the eighth or enemy pawns on the seventh.
  Pair rookOnSeventh;
  // Connected pawns (one beside it or guarding it) by rank seen from their side.
  Pair connectedPawn[8];
  // Each enemy piece (not a pawn) attacked and not defended; a check the
  // knights, bishops, rooks or queens could give from a square the enemy
  // does not guard; each central square (files c to f, ranks 2 to 4 seen
  // from the side) neither holding an own pawn nor guarded by an enemy one.
  Pair hangingPiece, safeCheck[4], space;
  // The side to move.
  Pair tempo;
  // A queen on the seventh rank, as for rooks.
  Pair queenOnSeventh;
  // Threats on pieces no enemy pawn guards: enemy knights and bishops
  // attacked by own knights or bishops, and by own rooks or queens; enemy
  // pieces (not pawns) the own king attacks and nothing guards; enemy pawns
  // attacked and not guarded.
  Pair threatMinorByMinor, threatMinorByMajor, threatByKing, weakPawnAttacked;
  // Each knight's and bishop's distance to the own king.
  Pair knightKingDistance, bishopKingDistance;
  // No pawn of either side on the king's flank.
  Pair pawnlessFlank;
  // Each knight and each rook times the own pawns on the board.
  Pair knightPawns, rookPawns;
  // A rook on the first rank shut in by its king, which can no longer castle
  // (the king on the f to h files and the rook beyond it, or on the a to c
  // files and the rook before it).
  Pair trappedRook;
};

constexpr int ParamCount = static_cast<int>(sizeof(EvalParams) / sizeof(Pair));
static_assert(sizeof(EvalParams) == ParamCount * sizeof(Pair), "the table is pairs only, without gaps");

// King danger's units were fitted with a divisor of 64 and did better in
// games at 1.6 times the fitted value (this divisor), its cap raised by hand
// from the fitted 450 to 650; the rest of the table was refitted since at
// this divisor, with king danger and the material held (docs/tuning.md).
constexpr int KingDangerDivisor = 40;
constexpr int KingDangerAttackers = 2;  // pieces that must attack the king's surroundings before it counts

// The values in force.
inline constexpr EvalParams Params = {
#include "eval/strong/params.inc"
};

// The index of a field's entry in the table seen as ParamCount pairs.
inline int paramIndex(const Pair& entry) {
  return static_cast<int>((reinterpret_cast<const char*>(&entry) - reinterpret_cast<const char*>(&Params)) /
                          static_cast<std::ptrdiff_t>(sizeof(Pair)));
}

// The table's fields, in order, as params.inc lays them out.
enum class ParamShape { Single, Squares, List };
struct ParamField {
  const char* name;     // the field's name in EvalParams
  int first, count;     // its entries in the table seen as pairs
  ParamShape shape;     // a value, a diagram of 64, or a list
  const char* heading;  // a comment line written before it, or null
};
extern const ParamField ParamFields[];
extern const int ParamFieldCount;

// The table as pairs in field order, and back.
void paramsToPairs(const EvalParams& params, Pair* pairs);
EvalParams paramsFromPairs(const Pair* pairs);

// The text of params.inc for `params`.
std::string writeParams(const EvalParams& params);

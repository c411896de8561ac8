#include "eval/classic/evaluate.h"

#include "board/tables.h"
#include "eval/classic/tables.h"
#include "rules/gameend.h"

// The evaluation runs at nearly every node, in positions the branch predictor
// has never seen: material and piece-square values come summed with the
// position, and the file terms are counted on bitboards of whole files,
// without loops over pieces. Every sum equals the plain square-by-square one.

namespace {

constexpr int KingMissing = 20000;        // a side without its king has lost
constexpr int MiddlegameMaterial = 3000;  // W + B from here up, with pawns on both sides

// The terms, in centipawns.
constexpr int RatioWeight = 50;               // of the material ratio term
constexpr int RatioCushion = 100;             // added to each side's material before dividing
constexpr int OpenFileBonus = 10;             // a rook or queen on a file without pawns
constexpr int SharedOpenFileBonus = 20;       // ... sharing it with another of its own
constexpr int NoOwnPawnFileBonus = 6;         // a rook or queen on a file without pawns of its own
constexpr int SecondRankPairBonus = 30;       // two or more on the enemy's second rank
constexpr int BlockedCentrePawnPenalty = 10;  // a d- or e-pawn at home with its own piece in front
constexpr int CentreDuoBonus = 12;            // pawns on d4 and e4 (d5 and e5)

// The whole files named by the bits of `files`.
inline Bitboard spreadFiles(unsigned files) { return static_cast<Bitboard>(files & 0xFF) * FileA; }

// Bit f set when file f holds two or more squares of the set: some square
// has another one below it.
inline unsigned filesHoldingTwo(Bitboard set) {
  Bitboard above = set << 8;
  above |= above << 8;
  above |= above << 16;
  above |= above << 32;
  return filesOf(set & above);
}

// One side's heavy pieces, seen from that side: 10 on an open file, 20 more
// when it shares that file with another of its own, 6 with no pawn of its own
// on the file, and 30 once for two on the enemy's second rank. The files
// holding two are looked for among the pieces on open files alone, and only
// when there are any.
inline int heavyPieces(Bitboard heavy, unsigned ownPawnFiles, Bitboard openFiles, Bitboard seventhRank) {
  const Bitboard onSeventh = heavy & seventhRank;
  int score = NoOwnPawnFileBonus * popCount(heavy & ~spreadFiles(ownPawnFiles)) +
              ((onSeventh & (onSeventh - 1)) ? SecondRankPairBonus : 0);
  if (const Bitboard onOpen = heavy & openFiles)
    score += OpenFileBonus * popCount(onOpen) +
             SharedOpenFileBonus * popCount(onOpen & spreadFiles(filesHoldingTwo(onOpen)));
  return score;
}

// The file terms, given the files holding White's and Black's pawns.
inline int heavyPieceTerm(const Position& pos, unsigned whiteFiles, unsigned blackFiles) {
  const Bitboard openFiles = spreadFiles(~(whiteFiles | blackFiles));
  return heavyPieces(pos.WhiteRookQueens, whiteFiles, openFiles, Rank7) -
         heavyPieces(pos.BlackRookQueens, blackFiles, openFiles, Rank2);
}

}  // namespace

namespace {

// Each side's shelter, White's less Black's, from the formation's entry.
inline int shelterTerm(const Position& pos, const PawnEntry& pawns) {
  return pawns.whiteShelter[shelterSlot[pos.whiteKingSquare]] -
         pawns.blackShelter[shelterSlot[pos.blackKingSquare ^ 56]];
}

// The evaluation, with the pawn terms of the position's formation.
inline int evaluateWith(const Position& pos, const PawnEntry& pawns) {
  // Step 1. Draws by rule.
  if (drawByRule(pos) != GameResult::GoesOn) return 0;

  // Step 2. A missing king.
  const bool whiteToMove = pos.sideToMove == White;
  if (!pos.WhiteKing || !pos.BlackKing)
    return (whiteToMove ? pos.WhiteKing : pos.BlackKing) ? KingMissing : -KingMissing;

  // Step 3. Material and piece-square values, as the position keeps them.
  const int whiteMaterial = pos.whiteMaterial, blackMaterial = pos.blackMaterial;

  // Step 4. The material ratio, 50 * ((W + 100) / (B + 100)) - 50, favours
  // White only: it is -50 whenever White has less. The two common quotients
  // are settled without dividing (and without a branch on who is ahead).
  const int whiteShare = whiteMaterial + RatioCushion, blackShare = blackMaterial + RatioCushion;
  int ratio = whiteShare < blackShare ? -RatioWeight : 0;
  if (whiteShare >= 2 * blackShare) ratio = RatioWeight * (whiteShare / blackShare) - RatioWeight;
  const unsigned whitePawnFiles = pawns.whiteFiles, blackPawnFiles = pawns.blackFiles;
  int score = (whiteMaterial - blackMaterial) + pos.squareScore + ratio + pos.castlingBonus +
              heavyPieceTerm(pos, whitePawnFiles, blackPawnFiles);

  // Step 5. Centre pawns blocked by their own pieces.
  // Each side's own pieces moved a rank back onto the pawns they stand in
  // front of, on the d and e files at home.
  const Bitboard whiteBlocked = pos.WhitePawns & (pos.WhitePieces >> 8) & (squareBit(D2) | squareBit(E2));
  const Bitboard blackBlocked = pos.BlackPawns & (pos.BlackPieces << 8) & (squareBit(D7) | squareBit(E7));
  score += BlockedCentrePawnPenalty * (popCount(blackBlocked) - popCount(whiteBlocked));

  // Step 6. Game phase: a sheltered king and the centre duo in the
  // middlegame, a central king in the endgame.
  if (pos.WhitePawns && pos.BlackPawns && whiteMaterial + blackMaterial >= MiddlegameMaterial) {
    constexpr Bitboard WhiteDuo = squareBit(D4) | squareBit(E4), BlackDuo = squareBit(D5) | squareBit(E5);
    if ((pos.WhitePawns & WhiteDuo) == WhiteDuo) score += CentreDuoBonus;
    if ((pos.BlackPawns & BlackDuo) == BlackDuo) score -= CentreDuoBonus;
    score += shelterTerm(pos, pawns);
  } else {
    score += KingEndgameTable[pos.blackKingSquare] - KingEndgameTable[pos.whiteKingSquare];
  }

  // Step 7. Pawn structure.
  score += pawns.structure;

  return whiteToMove ? score : -score;
}

}  // namespace

int evaluate(const Position& pos) { return evaluateWith(pos, pawnEntry(pos.WhitePawns, pos.BlackPawns)); }

int evaluate(const Position& pos, PawnTable& pawns) { return evaluateWith(pos, probePawnTable(pawns, pos)); }

int heavyPieceFiles(const Position& pos) {
  const PawnEntry pawns = pawnEntry(pos.WhitePawns, pos.BlackPawns);
  return heavyPieceTerm(pos, pawns.whiteFiles, pawns.blackFiles);
}

int kingShelter(const Position& pos) { return shelterTerm(pos, pawnEntry(pos.WhitePawns, pos.BlackPawns)); }

int pawnStructure(const Position& pos) { return pawnEntry(pos.WhitePawns, pos.BlackPawns).structure; }

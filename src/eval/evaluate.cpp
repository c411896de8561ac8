#include "eval/evaluate.h"

#include "board/tables.h"
#include "eval/psqt.h"
#include "rules/gameend.h"

// The evaluation runs at nearly every node, in positions the branch predictor
// has never seen: material and piece-square values come summed with the
// position, and the file terms are counted on bitboards of whole files,
// without loops over pieces. Every sum equals the plain square-by-square one.

namespace {

constexpr int KingMissing = 20000;        // a side without its king has lost
constexpr int MiddlegameMaterial = 3000;  // W + B from here up, with pawns on both sides

// The terms, in centipawns.
constexpr int RatioWeight = 50;              // of the material ratio term
constexpr int RatioCushion = 100;            // added to each side's material before dividing
constexpr int OpenFileBonus = 10;            // a rook or queen on a file without pawns
constexpr int SharedOpenFileBonus = 20;      // ... sharing it with another of its own
constexpr int NoOwnPawnFileBonus = 6;        // a rook or queen on a file without pawns of its own
constexpr int SecondRankPairBonus = 30;      // two or more on the enemy's second rank
constexpr int FullShelterBonus = 65;         // a king on b, c or g with three pawns beside it
constexpr int PartialShelterBonus = 40;      // ... with two, one each on three files
constexpr int CornerShelterBonus = 40;       // a king in the corner with a pawn beside it
constexpr int BlockedCentrePawnPenalty = 10; // a d- or e-pawn at home with its own piece in front
constexpr int CentreDuoBonus = 12;           // pawns on d4 and e4 (d5 and e5)
constexpr int DoubledPawnPenalty = 18;       // once for a side with more pawns than pawn files
constexpr int IsolatedPawnPenalty = 20;      // per file of isolated pawns

constexpr Bitboard bit(int square) { return 1ull << square; }

// A set summed a rank at a time over ranks 2 to 7, from White's side or
// from Black's (whose rank index r reads row 7 - r). The passed-pawn bonus
// is zero on the first and last ranks.
inline int rankSumsWhite(Bitboard set, const RankSums& sums) {
  int sum = 0;
  for (int rank = 1; rank < 7; ++rank) sum += sums[rank][static_cast<std::uint8_t>(set >> (8 * rank))];
  return sum;
}

inline int rankSumsBlack(Bitboard set, const RankSums& sums) {
  int sum = 0;
  for (int rank = 1; rank < 7; ++rank) sum += sums[7 - rank][static_cast<std::uint8_t>(set >> (8 * rank))];
  return sum;
}

// Bit f set when file f holds a square of the set.
inline unsigned filesOf(Bitboard set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return static_cast<unsigned>(set & 0xFF);
}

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

// The squares ahead of the pawns (towards rank 1 for Black's, towards rank 8
// for White's), on their own and the neighbouring files.
inline Bitboard frontSpans(Bitboard pawns, bool north) {
  Bitboard span = north ? pawns << 8 : pawns >> 8;
  if (north) {
    span |= span << 8;
    span |= span << 16;
    span |= span << 32;
  } else {
    span |= span >> 8;
    span |= span >> 16;
    span |= span >> 32;
  }
  return span | (span << 1 & ~FileA) | (span >> 1 & ~FileH);
}

// One side's heavy pieces, seen from that side: 10 on an open file, 20 more
// when it shares that file with another of its own, 6 with no pawn of its own
// on the file, and 30 once for two on the enemy's second rank.
inline int heavyPieces(Bitboard heavy, unsigned ownPawnFiles, unsigned openFiles, Bitboard seventhRank) {
  return OpenFileBonus * popCount(heavy & spreadFiles(openFiles)) +
         SharedOpenFileBonus * popCount(heavy & spreadFiles(openFiles & filesHoldingTwo(heavy))) +
         NoOwnPawnFileBonus * popCount(heavy & ~spreadFiles(ownPawnFiles)) +
         (popCount(heavy & seventhRank) >= 2 ? SecondRankPairBonus : 0);
}

// Each of the three files from `firstFile` up holds exactly one of the pawns.
inline bool oneEachOnThreeFiles(Bitboard pawns, int firstFile) {
  for (int file = firstFile; file < firstFile + 3; ++file)
    if (popCount(pawns & fileMask[file]) != 1) return false;
  return true;
}

// One side's shelter amount (positive), its king on `king`, its back rank's
// b, c and g squares at `b`, `c`, `g` and corners at `a`, `h`.
inline int shelter(Bitboard pawns, int king, int a, int b, int c, int g, int h) {
  if (king == b || king == c || king == g) {
    const int n = popCount(kingAttacks[king] & pawns);
    if (n == 3) return FullShelterBonus;
    if (n == 2 && oneEachOnThreeFiles(pawns, king == g ? 5 : 0)) return PartialShelterBonus;
    return 0;
  }
  if (king == a || king == h) return (kingAttacks[king] & pawns) ? CornerShelterBonus : 0;
  return 0;
}

// The file terms, given the files holding White's and Black's pawns.
inline int heavyPieceTerm(const Position& pos, unsigned whiteFiles, unsigned blackFiles) {
  const unsigned openFiles = ~(whiteFiles | blackFiles) & 0xFF;
  return heavyPieces(pos.WhiteRookQueens, whiteFiles, openFiles, Rank7) -
         heavyPieces(pos.BlackRookQueens, blackFiles, openFiles, Rank2);
}

inline int pawnStructureTerm(Bitboard white, Bitboard black, unsigned whiteFiles, unsigned blackFiles) {
  int score = 0;

  // Doubled: more pawns than files holding them.
  if (popCount(white) > popCount(whiteFiles)) score -= DoubledPawnPenalty;
  if (popCount(black) > popCount(blackFiles)) score += DoubledPawnPenalty;

  // Isolated, once per file.
  score -= IsolatedPawnPenalty * popCount(whiteFiles & ~(whiteFiles << 1 | whiteFiles >> 1));
  score += IsolatedPawnPenalty * popCount(blackFiles & ~(blackFiles << 1 | blackFiles >> 1));

  // Passed: no enemy pawn ahead on its own or a neighbouring file, up to its
  // seventh rank (the passed-pawn masks of all the pawns at once). Pawns on
  // the first and last ranks, whose masks are empty, have no bonus either way.
  // Most positions have none.
  const Bitboard whitePassed = white & ~frontSpans(black & ~Rank8, false);
  const Bitboard blackPassed = black & ~frontSpans(white & ~Rank1, true);
  if (whitePassed) score += rankSumsWhite(whitePassed, passedRankBonus);
  if (blackPassed) score -= rankSumsBlack(blackPassed, passedRankBonus);
  return score;
}

}  // namespace

int heavyPieceFiles(const Position& pos) {
  return heavyPieceTerm(pos, filesOf(pos.WhitePawns), filesOf(pos.BlackPawns));
}

int kingShelter(const Position& pos) {
  return shelter(pos.WhitePawns, pos.whiteKingSquare, A1, B1, C1, G1, H1) -
         shelter(pos.BlackPawns, pos.blackKingSquare, A8, B8, C8, G8, H8);
}

int pawnStructure(const Position& pos) { return pawnEntry(pos.WhitePawns, pos.BlackPawns).structure; }

PawnEntry pawnEntry(Bitboard whitePawns, Bitboard blackPawns) {
  const unsigned whiteFiles = filesOf(whitePawns), blackFiles = filesOf(blackPawns);
  return {whitePawns, blackPawns,
          static_cast<std::int16_t>(pawnStructureTerm(whitePawns, blackPawns, whiteFiles, blackFiles)),
          static_cast<std::uint8_t>(whiteFiles), static_cast<std::uint8_t>(blackFiles)};
}

void clearPawnTable(PawnTable& table) {
  for (PawnEntry& entry : table.entries) entry = {~0ull, ~0ull, 0, 0, 0};
}

namespace {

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
  if ((pos.WhitePawns & bit(D2)) && (pos.WhitePieces & bit(D3))) score -= BlockedCentrePawnPenalty;
  if ((pos.WhitePawns & bit(E2)) && (pos.WhitePieces & bit(E3))) score -= BlockedCentrePawnPenalty;
  if ((pos.BlackPawns & bit(D7)) && (pos.BlackPieces & bit(D6))) score += BlockedCentrePawnPenalty;
  if ((pos.BlackPawns & bit(E7)) && (pos.BlackPieces & bit(E6))) score += BlockedCentrePawnPenalty;

  // Step 6. Game phase: a sheltered king and the centre duo in the
  // middlegame, a central king in the endgame.
  if (pos.WhitePawns && pos.BlackPawns && whiteMaterial + blackMaterial >= MiddlegameMaterial) {
    constexpr Bitboard WhiteDuo = bit(D4) | bit(E4), BlackDuo = bit(D5) | bit(E5);
    if ((pos.WhitePawns & WhiteDuo) == WhiteDuo) score += CentreDuoBonus;
    if ((pos.BlackPawns & BlackDuo) == BlackDuo) score -= CentreDuoBonus;
    score += kingShelter(pos);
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

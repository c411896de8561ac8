#include "eval/evaluate.h"

#include "board/gameend.h"
#include "board/tables.h"
#include "eval/psqt.h"

namespace {

constexpr int KingMissing = 20000;  // a side without its king has lost
constexpr int MiddlegameMaterial = 3000;  // W + B from here up, with pawns on both sides

using SquareTable = std::array<std::int8_t, 64>;

constexpr Bitboard bit(int square) { return 1ull << square; }

// The table's entries summed over a set of squares: the same sum as a pass
// over the board array, touching only the occupied squares.
inline int sumOver(Bitboard set, const SquareTable& table) {
  int sum = 0;
  for (; set; set = clearLowest(set)) sum += table[__builtin_ctzll(set)];
  return sum;
}

// Bit f set when file f holds a square of the set.
inline unsigned filesOf(Bitboard set) {
  set |= set >> 32;
  set |= set >> 16;
  set |= set >> 8;
  return static_cast<unsigned>(set & 0xFF);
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
    if (n == 3) return 65;
    if (n == 2 && oneEachOnThreeFiles(pawns, king == g ? 5 : 0)) return 40;
    return 0;
  }
  if (king == a || king == h) return (kingAttacks[king] & pawns) ? 40 : 0;
  return 0;
}

}  // namespace

int heavyPieceFiles(const Position& pos) {
  const Bitboard pawns = pos.WhitePawns | pos.BlackPawns;
  int score = 0;
  for (Bitboard set = pos.WhiteRookQueens; set; set = clearLowest(set)) {
    const Bitboard file = fileMask[__builtin_ctzll(set)];
    if (!(pawns & file)) {
      score += 10;
      if (popCount(pos.WhiteRookQueens & file) >= 2) score += 20;
    }
    if (!(pos.WhitePawns & file)) score += 6;
  }
  if (popCount(pos.WhiteRookQueens & Rank7) >= 2) score += 30;
  for (Bitboard set = pos.BlackRookQueens; set; set = clearLowest(set)) {
    const Bitboard file = fileMask[__builtin_ctzll(set)];
    if (!(pawns & file)) {
      score -= 10;
      if (popCount(pos.BlackRookQueens & file) >= 2) score -= 20;
    }
    if (!(pos.BlackPawns & file)) score -= 6;
  }
  if (popCount(pos.BlackRookQueens & Rank2) >= 2) score -= 30;
  return score;
}

int kingShelter(const Position& pos) {
  return shelter(pos.WhitePawns, pos.whiteKingSquare, A1, B1, C1, G1, H1) -
         shelter(pos.BlackPawns, pos.blackKingSquare, A8, B8, C8, G8, H8);
}

int pawnStructure(const Position& pos) {
  const Bitboard white = pos.WhitePawns, black = pos.BlackPawns;
  const unsigned whiteFiles = filesOf(white), blackFiles = filesOf(black);
  int score = 0;

  // Doubled: more pawns than files holding them.
  if (popCount(white) > popCount(whiteFiles)) score -= 18;
  if (popCount(black) > popCount(blackFiles)) score += 18;

  // Isolated, once per file.
  score -= 20 * popCount(whiteFiles & ~(whiteFiles << 1 | whiteFiles >> 1));
  score += 20 * popCount(blackFiles & ~(blackFiles << 1 | blackFiles >> 1));

  // Passed: a pawn is stopped by an enemy pawn ahead of it on its own or a
  // neighbouring file, up to its seventh rank. That is the passed-pawn masks
  // of all the pawns at once; pawns on the first and last ranks, whose masks
  // are empty, have no bonus either way.
  for (Bitboard set = white & ~frontSpans(black & ~Rank8, false); set; set = clearLowest(set))
    score += PassedPawnBonus[__builtin_ctzll(set)];
  for (Bitboard set = black & ~frontSpans(white & ~Rank1, true); set; set = clearLowest(set))
    score -= PassedPawnBonus[__builtin_ctzll(set) ^ 56];
  return score;
}

int evaluate(const Position& pos) {
  // Step 1. Draws by rule.
  if (drawByRule(pos)) return 0;

  // Step 2. A missing king.
  const bool whiteToMove = pos.sideToMove == White;
  if (!(whiteToMove ? pos.WhiteKing : pos.BlackKing)) return -KingMissing;
  if (!(whiteToMove ? pos.BlackKing : pos.WhiteKing)) return KingMissing;

  // Step 3. Material and piece-square values; queens stand in both slider sets.
  const Bitboard whiteQueens = pos.WhiteRookQueens & pos.WhiteBishopQueens;
  const Bitboard whiteRooks = pos.WhiteRookQueens & ~whiteQueens;
  const Bitboard whiteBishops = pos.WhiteBishopQueens & ~whiteQueens;
  const Bitboard blackQueens = pos.BlackRookQueens & pos.BlackBishopQueens;
  const Bitboard blackRooks = pos.BlackRookQueens & ~blackQueens;
  const Bitboard blackBishops = pos.BlackBishopQueens & ~blackQueens;

  const int whiteMaterial = PawnValue * popCount(pos.WhitePawns) + KnightValue * popCount(pos.WhiteKnights) +
                            BishopValue * popCount(whiteBishops) + RookValue * popCount(whiteRooks) +
                            QueenValue * popCount(whiteQueens);
  const int blackMaterial = PawnValue * popCount(pos.BlackPawns) + KnightValue * popCount(pos.BlackKnights) +
                            BishopValue * popCount(blackBishops) + RookValue * popCount(blackRooks) +
                            QueenValue * popCount(blackQueens);

  const int whitePosition = sumOver(pos.WhitePawns, pieceSquareTable[6 + WPAWN]) +
                            sumOver(pos.WhiteKnights, pieceSquareTable[6 + WKNIGHT]) +
                            sumOver(whiteBishops, pieceSquareTable[6 + WBISHOP]) +
                            sumOver(whiteRooks, pieceSquareTable[6 + WROOK]) +
                            sumOver(whiteQueens, pieceSquareTable[6 + WQUEEN]) +
                            sumOver(pos.WhiteKing, pieceSquareTable[6 + WKING]);
  const int blackPosition = sumOver(pos.BlackPawns, pieceSquareTable[6 + BPAWN]) +
                            sumOver(pos.BlackKnights, pieceSquareTable[6 + BKNIGHT]) +
                            sumOver(blackBishops, pieceSquareTable[6 + BBISHOP]) +
                            sumOver(blackRooks, pieceSquareTable[6 + BROOK]) +
                            sumOver(blackQueens, pieceSquareTable[6 + BQUEEN]) +
                            sumOver(pos.BlackKing, pieceSquareTable[6 + BKING]);

  // Step 4. The material ratio, 50 * ((W + 100) / (B + 100)) - 50, favours
  // White only: it is -50 whenever White has less. The two common quotients
  // are settled without dividing.
  const int whiteShare = whiteMaterial + 100, blackShare = blackMaterial + 100;
  const int ratio = whiteShare < blackShare ? -50 : whiteShare < 2 * blackShare ? 0 : 50 * (whiteShare / blackShare) - 50;
  int score = (whiteMaterial - blackMaterial) + (whitePosition - blackPosition) + ratio + pos.castlingBonus +
              heavyPieceFiles(pos);

  // Step 5. Centre pawns blocked by their own pieces.
  if ((pos.WhitePawns & bit(D2)) && (pos.WhitePieces & bit(D3))) score -= 10;
  if ((pos.WhitePawns & bit(E2)) && (pos.WhitePieces & bit(E3))) score -= 10;
  if ((pos.BlackPawns & bit(D7)) && (pos.BlackPieces & bit(D6))) score += 10;
  if ((pos.BlackPawns & bit(E7)) && (pos.BlackPieces & bit(E6))) score += 10;

  // Step 6. Game phase: a sheltered king and the centre duo in the
  // middlegame, a central king in the endgame.
  if (pos.WhitePawns && pos.BlackPawns && whiteMaterial + blackMaterial >= MiddlegameMaterial) {
    constexpr Bitboard WhiteDuo = bit(D4) | bit(E4), BlackDuo = bit(D5) | bit(E5);
    if ((pos.WhitePawns & WhiteDuo) == WhiteDuo) score += 12;
    if ((pos.BlackPawns & BlackDuo) == BlackDuo) score -= 12;
    score += kingShelter(pos);
  } else {
    score += KingEndgameTable[pos.blackKingSquare] - KingEndgameTable[pos.whiteKingSquare];
  }

  // Step 7. Pawn structure.
  score += pawnStructure(pos);

  return whiteToMove ? score : -score;
}

#include "eval/classic/pawntable.h"

#include <cstring>

#include "board/tables.h"
#include "eval/classic/tables.h"

namespace {

// The terms, in centipawns.
constexpr int FullShelterBonus = 65;     // a king on b, c or g with three pawns beside it
constexpr int PartialShelterBonus = 40;  // ... with two, one each on three files
constexpr int CornerShelterBonus = 40;   // a king in the corner with a pawn beside it
constexpr int DoubledPawnPenalty = 18;   // once for a side with more pawns than pawn files
constexpr int IsolatedPawnPenalty = 20;  // per file of isolated pawns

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
int shelter(Bitboard pawns, int king, int a, int b, int c, int g, int h) {
  if (king == b || king == c || king == g) {
    const int n = popCount(kingAttacks[king] & pawns);
    if (n == 3) return FullShelterBonus;
    if (n == 2 && oneEachOnThreeFiles(pawns, king == g ? 5 : 0)) return PartialShelterBonus;
    return 0;
  }
  if (king == a || king == h) return (kingAttacks[king] & pawns) ? CornerShelterBonus : 0;
  return 0;
}

int pawnStructureTerm(Bitboard white, Bitboard black, unsigned whiteFiles, unsigned blackFiles) {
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

// The squares of the first rank whose shelter an entry holds, in the order of
// its shelter arrays.
constexpr int ShelterSquares[ShelterSlots - 1] = {A1, B1, C1, G1, H1};

constexpr std::array<std::uint8_t, 64> buildShelterSlot() {
  std::array<std::uint8_t, 64> t{};
  t.fill(ShelterSlots - 1);
  for (int slot = 0; slot < ShelterSlots - 1; ++slot) t[ShelterSquares[slot]] = static_cast<std::uint8_t>(slot);
  return t;
}

}  // namespace

constexpr std::array<std::uint8_t, 64> shelterSlot = buildShelterSlot();

PawnEntry pawnEntry(Bitboard whitePawns, Bitboard blackPawns) {
  PawnEntry entry{};
  entry.whitePawns = whitePawns;
  entry.blackPawns = blackPawns;
  const unsigned whiteFiles = filesOf(whitePawns), blackFiles = filesOf(blackPawns);
  entry.whiteFiles = static_cast<std::uint8_t>(whiteFiles);
  entry.blackFiles = static_cast<std::uint8_t>(blackFiles);
  entry.structure = static_cast<std::int16_t>(pawnStructureTerm(whitePawns, blackPawns, whiteFiles, blackFiles));
  for (int slot = 0; slot < ShelterSlots - 1; ++slot) {
    const int square = ShelterSquares[slot];
    entry.whiteShelter[slot] = static_cast<std::int8_t>(shelter(whitePawns, square, A1, B1, C1, G1, H1));
    entry.blackShelter[slot] = static_cast<std::int8_t>(shelter(blackPawns, square ^ 56, A8, B8, C8, G8, H8));
  }
  return entry;
}

// An entry of zeros is the pawnless formation's own (no pawns, no terms), so
// wherever it lies it is right for the key it holds: a cleared table is one
// of zeros.
void clearPawnTable(PawnTable& table) { std::memset(table.entries, 0, sizeof table.entries); }

/*
 * Builds the classic evaluation's lookup tables at compile time. Diagrams are put into square
 * order, then the passed-pawn values are summed for every set of files on a rank, so pawn scoring
 * reads one entry per rank.
 */
#include "eval/classic/tables.h"

namespace {

using Table = std::array<std::int8_t, 64>;

// Every diagram below is seen from White, rank 8 first, as printed: the entry
// for square sq is row-major element sq ^ 56.
// clang-format off
constexpr Table PassedPawnDiagram = {
   0,  0,  0,  0,  0,  0,  0,  0,
  27, 30, 32, 35, 35, 32, 30, 27,
  27, 30, 32, 35, 35, 32, 30, 27,
  15, 18, 20, 22, 22, 20, 18, 15,
  13, 15, 16, 18, 18, 16, 15, 13,
  10, 10, 11, 12, 12, 11, 10, 10,
  10, 10, 11, 12, 12, 11, 10, 10,
   0,  0,  0,  0,  0,  0,  0,  0,
};

// c7 is 40 where c2 is 35.
constexpr Table KingEndgameDiagram = {
  70, 60, 55, 50, 50, 55, 60, 70,
  60, 40, 40, 30, 30, 35, 40, 60,
  55, 35, 15, 10, 10, 15, 35, 55,
  50, 30, 10,  0,  0, 10, 30, 50,
  50, 30, 10,  0,  0, 10, 30, 50,
  55, 35, 15, 10, 10, 15, 35, 55,
  60, 40, 35, 30, 30, 35, 40, 60,
  70, 60, 55, 50, 50, 55, 60, 70,
};
// clang-format on

constexpr RankSums buildRankSums(const Table& table) {
  RankSums t{};
  for (int rank = 0; rank < 8; ++rank)
    for (int files = 0; files < 256; ++files) {
      int sum = 0;
      for (int file = 0; file < 8; ++file)
        if (files >> file & 1) sum += table[rank * 8 + file];
      // Files 0b101 at rank index 5 give 27 + 32 = 59; a full rank there gives 248, beyond int8.
      t[rank][files] = static_cast<std::int16_t>(sum);
    }
  return t;
}

constexpr std::array<Bitboard, 64> buildFileMask() {
  std::array<Bitboard, 64> t{};
  // Indexes 0 to 7 are first-rank squares, so a bare file number also works.
  for (int sq = 0; sq < 64; ++sq) t[sq] = 0x0101010101010101ull << (sq & 7);
  return t;
}

}  // namespace

constexpr Table PassedPawnBonus = fromDiagram(PassedPawnDiagram);
// Acts as a penalty: the evaluation subtracts White's entry and adds Black's, neither mirrored.
constexpr Table KingEndgameTable = fromDiagram(KingEndgameDiagram);
constexpr RankSums passedRankBonus = buildRankSums(PassedPawnBonus);
constexpr std::array<Bitboard, 64> fileMask = buildFileMask();

static_assert(passedRankBonus[5][0xFF] == 2 * (27 + 30 + 32 + 35));
// The two squares mirror each other, so a missing rank flip fails here.
static_assert(KingEndgameTable[C7] == 40 && KingEndgameTable[C2] == 35);

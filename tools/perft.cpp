// kaisla-perft [--chess960] [--all-promotions | --queen-promotions] "<FEN>" <depth>:
// leaf count of the legal-move tree, with a line per root move. By default
// as this engine sees it, promoting to a queen only; --all-promotions counts
// every promotion, as other programs' perft does. --chess960 reads the FEN by
// Chess960's rules (X-FEN or Shredder-FEN castling), takes a start position
// number 0-959 in the FEN's place, and counts every promotion unless
// --queen-promotions says otherwise.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/tables.h"
#include "movegen/generate.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "rules/legality.h"

namespace {

constexpr int MaxPerftDepth = 64;

// The moves of `pos`, Side to move, into `list`: the generators' own, or with
// the under-promotions added.
template <int Side, bool AllPromotions>
inline MoveEntry* listMoves(const Position& pos, MoveList list) {
  MoveEntry* end = (Side == White ? generateWhiteMoves(pos, list) : generateBlackMoves(pos, list)).end;
  if constexpr (AllPromotions) end = addUnderPromotions(list, end, list + MaxMoves);
  return end;
}

// The last ply: the legal moves among [first, end), Side to move in `pos`,
// each made and tested. A function of its own, so that the compiler keeps
// this loop, where nearly all the moves are made, in registers.
template <int Side>
[[gnu::noinline]] long long countLegal(const Position& pos, const KingGuard& guard, const MoveEntry* first,
                                       const MoveEntry* end) {
  long long nodes = 0;
  Position child;
  for (const MoveEntry* e = first; e < end; ++e) nodes += tryMove<Side>(pos, guard, e->move, child);
  return nodes;
}

// The leaves below `pos`, `depth` plies down (depth 1 or more), Side to move
// in `pos`. Every leaf is made and tested, no bulk counting at the last ply:
// the last ply counts the legal moves where the others go down into them.
// The node's king guard spares the attack test to the moves that cannot
// uncover the king.
template <int Side, bool AllPromotions>
long long perft(const Position& pos, int depth) {
  MoveList list;
  const MoveEntry* end = listMoves<Side, AllPromotions>(pos, list);
  const KingGuard guard = guardKing(pos);
  if (depth == 1) return countLegal<Side>(pos, guard, list, end);
  long long nodes = 0;
  Position child;
  for (const MoveEntry* e = list; e < end; ++e)
    if (tryMove<Side>(pos, guard, e->move, child)) nodes += perft<1 - Side, AllPromotions>(child, depth - 1);
  return nodes;
}

// The root: a line per legal move, then the total.
template <bool AllPromotions>
long long perftRoot(const Position& root, int depth) {
  MoveList list;
  const MoveEntry* listEnd = root.sideToMove == White ? listMoves<White, AllPromotions>(root, list)
                                                      : listMoves<Black, AllPromotions>(root, list);
  const auto below = root.sideToMove == White ? perft<Black, AllPromotions> : perft<White, AllPromotions>;
  long long total = 0;
  for (const MoveEntry* e = list; e < listEnd; ++e) {
    Position child;
    if (!tryMove(root, e->move, child)) continue;
    const long long count = depth == 1 ? 1 : below(child, depth - 1);
    char text[LongMoveTextSize];
    if (AllPromotions)
      moveToLongText(text, e->move);
    else
      moveToText(text, *e);
    std::printf("%s: %lld\n", text, count);
    total += count;
  }
  return total;
}

// A Chess960 start position number, 0-959, written alone in the FEN's place.
bool readStartNumber(const char* text, int& number) {
  if (!*text || std::strlen(text) > 3 || std::strspn(text, "0123456789") != std::strlen(text)) return false;
  number = std::atoi(text);
  return number < Chess960StartCount;
}

int usage() {
  std::fprintf(stderr,
               "usage: kaisla-perft [--chess960] [--all-promotions | --queen-promotions] \"<FEN>\" <depth>\n"
               "       kaisla-perft --chess960 [--queen-promotions] <start position 0-959> <depth>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool chess960 = false;
  int promotions = -1;  // -1: by the rules, 0: queen only, 1: every kind
  int arg = 1;
  for (; arg < argc && std::strncmp(argv[arg], "--", 2) == 0; ++arg) {
    if (std::strcmp(argv[arg], "--chess960") == 0)
      chess960 = true;
    else if (std::strcmp(argv[arg], "--all-promotions") == 0)
      promotions = 1;
    else if (std::strcmp(argv[arg], "--queen-promotions") == 0)
      promotions = 0;
    else
      return usage();
  }
  if (argc - arg != 2) return usage();
  const bool allPromotions = promotions < 0 ? chess960 : promotions == 1;
  char* end;
  const long depth = std::strtol(argv[arg + 1], &end, 10);
  if (*end != '\0' || depth < 1 || depth > MaxPerftDepth) {
    std::fprintf(stderr, "kaisla-perft: depth must be a number from 1 to %d\n", MaxPerftDepth);
    return 2;
  }
  buildTables();
  Position root;
  std::string error;
  int number;
  if (chess960 && readStartNumber(argv[arg], number)) {
    setChess960StartPosition(root, number);
  } else if (!parseFen(argv[arg], root, error, chess960 ? Variant::Chess960 : Variant::Standard)) {
    const bool castling = error.find("castling") != std::string::npos;
    std::fprintf(stderr, "kaisla-perft: malformed FEN: %s%s\n", error.c_str(),
                 castling && !chess960 ? " (a Chess960 FEN needs --chess960)" : "");
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  const long long total =
      allPromotions ? perftRoot<true>(root, static_cast<int>(depth)) : perftRoot<false>(root, static_cast<int>(depth));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\nNodes searched: %lld\n", total);
  std::fprintf(stderr, "Time: %.3f s\nNodes/second: %.0f\n", seconds, seconds > 0 ? total / seconds : 0.0);
  return 0;
}

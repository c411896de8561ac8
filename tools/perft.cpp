// kaisla-perft "<FEN>" <depth>: leaf count of the legal-move tree as this
// engine sees it (queen promotions only), with a line per root move.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/tables.h"
#include "movegen/generate.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "rules/legality.h"

namespace {

constexpr int MaxPerftDepth = 64;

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
template <int Side>
long long perft(const Position& pos, int depth) {
  MoveList list;
  const MoveEntry* end = (Side == White ? generateWhiteMoves(pos, list) : generateBlackMoves(pos, list)).end;
  const KingGuard guard = guardKing(pos);
  if (depth == 1) return countLegal<Side>(pos, guard, list, end);
  long long nodes = 0;
  Position child;
  for (const MoveEntry* e = list; e < end; ++e)
    if (tryMove<Side>(pos, guard, e->move, child)) nodes += perft<1 - Side>(child, depth - 1);
  return nodes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kaisla-perft \"<FEN>\" <depth>\n");
    return 2;
  }
  char* end;
  const long depth = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || depth < 1 || depth > MaxPerftDepth) {
    std::fprintf(stderr, "kaisla-perft: depth must be a number from 1 to %d\n", MaxPerftDepth);
    return 2;
  }
  buildTables();
  Position root;
  std::string error;
  if (!parseFen(argv[1], root, error)) {
    std::fprintf(stderr, "kaisla-perft: malformed FEN: %s\n", error.c_str());
    return 2;
  }

  const auto start = std::chrono::steady_clock::now();
  MoveList list;
  const MoveEntry* listEnd = generateMoves(root, list).end;
  long long total = 0;
  for (const MoveEntry* e = list; e < listEnd; ++e) {
    Position child;
    if (!tryMove(root, e->move, child)) continue;
    const auto below = root.sideToMove == White ? perft<Black> : perft<White>;
    const long long count = depth == 1 ? 1 : below(child, static_cast<int>(depth) - 1);
    char text[MoveTextSize];
    moveToText(text, *e);
    std::printf("%s: %lld\n", text, count);
    total += count;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("\nNodes searched: %lld\n", total);
  std::fprintf(stderr, "Time: %.3f s\nNodes/second: %.0f\n", seconds, seconds > 0 ? total / seconds : 0.0);
  return 0;
}

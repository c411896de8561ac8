// kaisla-bench [--style classic|strong] [depth]: searches a fixed set of
// positions to a fixed depth with the clock out of play. The total node count
// is the bench signature of the style: it changes only when generation,
// ordering, evaluation or search behave differently. The strong style runs
// on one thread with a fresh table for every position, so its count is
// reproducible too.

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "board/tables.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "rules/gamerecord.h"
#include "search/classic/root.h"
#include "search/state.h"
#include "search/strong/search.h"

namespace {

constexpr int DefaultDepth = 7;         // classic
constexpr int DefaultStrongDepth = 13;  // strong
constexpr int StrongBenchMegabytes = 16;

// Openings, middlegames with tactics, endgames.
const char* const BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqkb1r/pppp1ppp/4pn2/8/2PP4/8/PP2PPPP/RNBQKBNR w KQkq - 0 3",
    "rnbqk2r/ppp1ppbp/3p1np1/8/2PPP3/2N5/PP3PPP/R1BQKBNR w KQkq - 0 5",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ - 3 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2P2N2/PP1P1PPP/RNBQK2R w KQkq - 1 5",
    "r2q1rk1/ppp2ppp/2np1n2/2b1p1B1/2B1P1b1/2NP1N2/PPP2PPP/R2Q1RK1 w - - 6 8",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPB2PP1/RNBQR1K1 w - - 1 13",
    "2rq1rk1/pp1bppbp/2np1np1/8/3NP3/1BN1BP2/PPPQ2PP/2KR3R b - - 8 11",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "3r1rk1/p1q2ppp/1pn1p3/2b5/2P5/1P2PN2/PBQ2PPP/3R1RK1 w - - 0 16",
    "r1bq1rk1/ppp1nppp/4n3/3p3Q/3P4/1BP1B3/PP1N2PP/R4RK1 w - - 1 16",
    "2r3k1/pp3ppp/2n1b3/3pP3/3P4/P4N2/1P3PPP/2R3K1 w - - 1 22",
    "r1b1k2r/ppppnppp/2n2q2/2b5/3NP3/2P1B3/PP3PPP/RN1QKB1R w KQkq - 0 7",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/8/5k2/8/8/2KR4/8 w - - 0 1",
    "5k2/8/8/8/8/8/4P3/4K3 w - - 0 1",
    "8/5pk1/6p1/8/3R4/5PK1/6P1/r7 w - - 0 40",
    "4r1k1/5ppp/8/8/8/2B5/5PPP/3R2K1 w - - 0 30",
    "8/1p4kp/p5p1/3B4/8/P5P1/1P3K1P/8 w - - 0 35",
    "6k1/6p1/8/6KQ/1r6/q2b4/8/8 w - - 0 1",
    "8/8/1k6/8/2R5/8/5K2/4r3 w - - 0 50",
    "2kr3r/pp1q1ppp/2n1bn2/2bpp3/4P3/2PP1N2/PPBN1PPP/R1BQ1RK1 w - - 4 10",
    "rnb2k1r/pp1Pbppp/2p5/q7/2B5/8/PPPQNnPP/RNB1K2R w KQ - 3 9",
};

}  // namespace

int main(int argc, char** argv) {
  bool strongStyle = false;
  int first = 1;
  if (argc >= 3 && std::string(argv[1]) == "--style") {
    const std::string style = argv[2];
    if (style != "classic" && style != "strong") {
      std::fprintf(stderr, "kaisla-bench: unknown style %s (classic or strong)\n", argv[2]);
      return 2;
    }
    strongStyle = style == "strong";
    first = 3;
  }
  int depth = strongStyle ? DefaultStrongDepth : DefaultDepth;
  if (argc > first + 1 || (argc == first + 1 && (depth = std::atoi(argv[first])) < 2) || depth > MaxDepth) {
    std::fprintf(stderr, "usage: kaisla-bench [--style classic|strong] [depth 2 to %d]\n", MaxDepth);
    return 2;
  }
  buildTables();
  const auto strong = std::make_unique<StrongSearch>();
  if (strongStyle) setUpStrongSearch(*strong, StrongBenchMegabytes, 1);
  // No report hooks: the search's thinking lines go nowhere.
  const auto search = std::make_unique<SearchState>();
  resetSearchState(*search);
  const auto classic = std::make_unique<ClassicSearch>();
  resetClassicSearch(*classic);
  search->limits.maxDepth = depth;
  search->limits.underPromotions = true;  // as the strong style plays in the later protocols
  const auto game = std::make_unique<GameRecord>();

  unsigned long long total = 0;
  const auto start = std::chrono::steady_clock::now();
  int index = 0;
  for (const char* fen : BenchPositions) {
    Position pos;
    std::string error;
    if (!parseFen(fen, pos, error)) {
      std::fprintf(stderr, "kaisla-bench: position %d: %s\n", index + 1, error.c_str());
      return 2;
    }
    // A fresh game: no history, no repetitions, the clock out of play.
    startClassicGame(*classic);
    if (strongStyle) clearStrongSearch(*strong);
    resetGameRecord(*game, pos);
    search->counters.node = 0;
    search->limits.turnStart = readClock(search->limits.clock);
    search->limits.centisecondsPerMove = INT_MAX;

    const MoveEntry best =
        strongStyle ? searchStrong(*strong, *search, pos, *game) : searchRoot(*search, *classic, pos, *game);
    char text[MoveTextSize];
    moveToText(text, best);
    const unsigned long long nodes = search->counters.node;
    std::printf("%2d depth %d best %s score %d nodes %llu\n", ++index, depth, text, entryScore(best), nodes);
    total += nodes;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("Nodes searched: %llu\n", total);
  std::printf("Nodes/second: %.0f\n", seconds > 0 ? total / seconds : 0.0);
  return 0;
}

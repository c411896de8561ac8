#include "eval/strong/tapered.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

// The same position with the colours swapped: ranks mirrored, cases swapped,
// the other side to move, castling and en passant mirrored.
std::string mirroredFen(const std::string& fen) {
  const std::size_t space = fen.find(' ');
  const std::string board = fen.substr(0, space);
  std::string ranks[8];
  int r = 0;
  for (char c : board) {
    if (c == '/') {
      ++r;
    } else {
      ranks[r] += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                              : static_cast<char>(std::toupper(c));
    }
  }
  std::string out;
  for (int i = 7; i >= 0; --i) out += ranks[i] + (i ? "/" : "");
  const char side = fen[space + 1] == 'w' ? 'b' : 'w';
  std::string rest = fen.substr(space + 3);
  const std::size_t castleEnd = rest.find(' ');
  std::string castle = rest.substr(0, castleEnd), swapped;
  for (char c : castle)
    swapped += c == '-'                                      ? '-'
               : std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                             : static_cast<char>(std::toupper(c));
  std::string ep = rest.substr(castleEnd + 1, rest.find(' ', castleEnd + 1) - castleEnd - 1);
  if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
  return out + " " + side + " " + swapped + " " + ep + " 0 1";
}

const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2r3k1/pp3ppp/2n1b3/3pP3/3P4/P4N2/1P3PPP/2R3K1 w - - 1 22",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "6k1/5p2/6p1/8/7p/8/6PP/6K1 b - - 0 1",
    "rnb2k1r/pp1Pbppp/2p5/q7/2B5/8/PPPQNnPP/RNB1K2R w KQ - 3 9",
};

// A colour-blind evaluation: the mirrored position is worth the same to the
// side to move there.
TEST(TaperedTest, ColoursSwappedScoreTheSame) {
  for (const char* fen : Positions) {
    const std::string mirrored = mirroredFen(fen);
    EXPECT_EQ(evaluateTapered(positionFromFen(fen)), evaluateTapered(positionFromFen(mirrored)))
        << fen << " / " << mirrored;
  }
}

// Material counts, and so do the things the terms are named after.
TEST(TaperedTest, TermsPointTheRightWay) {
  struct Better {
    const char* better;
    const char* worse;
  };
  const Better cases[] = {
      // An extra knight; a passed pawn further up, both kings as far from
      // the square in front of it; a pawn shield kept.
      {"4k3/pppp4/8/8/8/8/PPPP4/4KN2 w - - 0 1", "4k3/pppp4/8/8/8/8/PPPP4/4K3 w - - 0 1"},
      {"8/8/7k/3P4/7K/8/8/8 w - - 0 1", "8/8/7k/8/7K/3P4/8/8 w - - 0 1"},
      {"r2q1rk1/5ppp/8/8/8/8/5PPP/R2Q1RK1 w - - 0 1", "r2q1rk1/5ppp/8/8/8/5PPP/8/R2Q1RK1 w - - 0 1"},
      // The bishop pair against bishop and knight.
      {"4k3/pppp4/8/8/8/8/PPPP4/2B1KB2 w - - 0 1", "4k3/pppp4/8/8/8/8/PPPP4/2B1KN2 w - - 0 1"},
  };
  for (const Better& c : cases)
    EXPECT_GT(evaluateTapered(positionFromFen(c.better)), evaluateTapered(positionFromFen(c.worse)))
        << c.better << " against " << c.worse;
}

// No mating material, or a bare king in the corner before rook pawns whose
// bishop cannot guard the queening square; each just outside the rule is not
// scored as a draw.
TEST(TaperedTest, DeadPositionsAreDraws) {
  for (const char* fen : {
           "8/8/4k3/8/8/3K4/8/8 w - - 0 1", "8/8/4k3/8/8/3KB3/8/8 b - - 0 1", "8/8/3nk3/8/8/3KB3/8/8 w - - 0 1",
           "7k/8/6K1/7P/8/8/4B3/8 b - - 0 1",  // light bishop, queening on dark h8
           "8/Pk6/1B6/1K6/8/8/8/8 w - - 0 1",  // the king beside a8
           "8/8/8/3k4/5b2/8/6Kp/8 w - - 0 1",  // Black's pawn, queening on h1
           "k7/8/1K6/P7/P7/8/8/8 w - - 0 1",   // rook pawns without a piece
       })
    EXPECT_EQ(evaluateTapered(positionFromFen(fen)), 0) << fen;
  for (const char* fen : {
           "7k/8/6K1/7P/8/8/3B4/8 b - - 0 1",  // the bishop guards h8
           "8/8/8/4k3/8/8/P7/K7 w - - 0 1",    // the king too far from a8
           "1k6/8/1K6/1P6/8/8/8/8 w - - 0 1",  // not a rook pawn
           "k7/7p/1K6/P7/8/8/8/8 w - - 0 1",   // the defender has a pawn
           "k7/8/1K6/P7/8/8/8/4N3 w - - 0 1",  // the attacker has a knight
       })
    EXPECT_NE(evaluateTapered(positionFromFen(fen)), 0) << fen;
}

// Edit mode can put a pawn where none can stand; the evaluation leaves it out
// (under the sanitizers, a pawn on the last rank read a square off the board).
TEST(TaperedTest, PawnsOnTheFirstOrLastRankAreLeftOut) {
  EXPECT_EQ(evaluateTapered(positionFromFen("2k4P/8/8/8/8/8/8/p3K3 w - - 0 1")),
            evaluateTapered(positionFromFen("2k5/8/8/8/8/8/8/4K3 w - - 0 1")));
}

// The tuner fits the weights on traces: a term the trace misses or counts
// against the wrong entry makes its replay differ from the evaluation. The
// sample's positions come from self-play and reach every term.
TEST(TaperedTest, ATraceReplaysToTheEvaluation) {
  std::ifstream in(KAISLA_SOURCE_DIR "/tests/data/tuning-sample.txt");
  ASSERT_TRUE(in);
  Pair params[ParamCount];
  paramsToPairs(Params, params);
  std::string line;
  int positions = 0, dangerous = 0, scaled = 0;
  EvalTrace trace;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const Position pos = positionFromFen(line.substr(0, line.find(" |")));
    const int white = traceTapered(pos, trace);
    const int value = evaluateTapered(pos);
    ASSERT_EQ(white, pos.sideToMove == White ? value : -value) << line;
    ASSERT_EQ(replayTrace(trace, params), white) << line;
    ++positions;
    dangerous += trace.kingDanger[White] || trace.kingDanger[Black];
    scaled += trace.scaledIfWhiteAhead || trace.scaledIfBlackAhead;
  }
  EXPECT_GT(positions, 1000);
  EXPECT_GT(dangerous, 10) << "king danger is replayed";
  EXPECT_GT(scaled, 10) << "the drawish scale is replayed";
}

// The pawn table only saves work: every position of the sample, twice
// through one table (first filling it, then mostly from it, with formations
// that share a slot replacing each other), is worth what it is without it.
TEST(TaperedTest, PawnTableGivesTheSameValues) {
  std::ifstream in(KAISLA_SOURCE_DIR "/tests/data/tuning-sample.txt");
  ASSERT_TRUE(in);
  std::vector<Position> positions;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') positions.push_back(positionFromFen(line.substr(0, line.find(" |"))));
  ASSERT_GT(positions.size(), 1000u);
  const auto table = std::make_unique<StrongPawnTable>();
  for (int pass = 0; pass < 2; ++pass)
    for (const Position& pos : positions) ASSERT_EQ(evaluateTapered(pos, table.get()), evaluateTapered(pos)) << pass;
}

// The terms about a king are kept with the pawns for the king's square: one
// formation with the kings on other squares, in turn through one table (each
// king moving while the other stays, and back), is worth what it is without it.
TEST(TaperedTest, PawnTableKeepsKingTermsByKingSquare) {
  const char* const fens[] = {
      "r2q1rk1/pp3ppp/2p5/8/3P4/6P1/PP3P1P/R2Q1RK1 w - - 0 1", "r2q1r1k/pp3ppp/2p5/8/3P4/6P1/PP3P1P/R2Q1RK1 w - - 0 1",
      "r2q1r1k/pp3ppp/2p5/8/3P4/6P1/PP3P1P/R2Q1R1K w - - 0 1", "r2q1rk1/pp3ppp/2p5/8/3P4/6P1/PP3P1P/R2Q1R1K b - - 0 1",
      "r1kq1r2/pp3ppp/2p5/8/3P4/6P1/PP3P1P/R2Q1RK1 w - - 0 1", "r2q1rk1/pp3ppp/2p5/8/3P4/6P1/PP3P1P/RK1Q1R2 w - - 0 1",
      "r2q1rk1/pp3ppp/2p5/8/3P4/6P1/PP3P1P/R2Q1RK1 b - - 0 1",
  };
  const auto table = std::make_unique<StrongPawnTable>();
  for (int pass = 0; pass < 2; ++pass)
    for (const char* fen : fens) {
      const Position pos = positionFromFen(fen);
      EXPECT_EQ(evaluateTapered(pos, table.get()), evaluateTapered(pos)) << fen << " pass " << pass;
    }
}

// Traced uses are White's less Black's: a position and its colours swapped
// use the table oppositely.
TEST(TaperedTest, ColoursSwappedTraceOppositely) {
  for (const char* fen : Positions) {
    EvalTrace trace, mirrored;
    traceTapered(positionFromFen(fen), trace);
    traceTapered(positionFromFen(mirroredFen(fen)), mirrored);
    for (int i = 0; i < ParamCount; ++i) ASSERT_EQ(trace.uses[i], -mirrored.uses[i]) << fen << " entry " << i;
    for (int k = 0; k < KingDangerInputs; ++k)
      EXPECT_EQ(trace.kingInputs[White][k], mirrored.kingInputs[Black][k]) << fen << " input " << k;
  }
}

}  // namespace

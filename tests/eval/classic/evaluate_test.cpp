#include "eval/classic/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/board_checks.h"
#include "board/tables.h"
#include "eval/classic/tables.h"
#include "rules/gameend.h"
#include "support/fixtures.h"

namespace {

struct Case {
  const char* fen;
  int expected;
};

// The same position with the colours exchanged: ranks flipped, letters
// swapped, the other side to move.
std::string mirrorFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, ep, rest;
  in >> placement >> side >> castling >> ep;
  std::getline(in, rest);
  std::string ranks[8];
  std::istringstream rankStream(placement);
  for (std::string& rank : ranks) std::getline(rankStream, rank, '/');
  auto swapCase = [](std::string s) {
    for (char& c : s) c = std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
    return s;
  };
  std::string mirrored;
  for (int i = 7; i >= 0; --i) mirrored += swapCase(ranks[i]) + (i ? "/" : "");
  if (castling != "-") {
    castling = swapCase(castling);
    std::sort(castling.begin(), castling.end());  // uppercase first: KQkq
  }
  if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
  return mirrored + " " + (side == "w" ? "b" : "w") + " " + castling + " " + ep + rest;
}

// Takes a king off the board (no FEN can say this).
Position withoutKing(Position pos, int side) {
  const int square = side == White ? pos.whiteKingSquare : pos.blackKingSquare;
  pos.board[square] = 0;
  (side == White ? pos.WhiteKing : pos.BlackKing) = 0;
  (side == White ? pos.WhitePieces : pos.BlackPieces) &= ~squareMask[square];
  return pos;
}

TEST(Evaluate, OpeningExamples) {
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
      // e2e4: the pawn leaves -5 for 4.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", -9},
      // g1f3: the knight leaves -5 for 3.
      {"rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R b KQkq - 1 1", -8},
      // No a2 pawn: -100 material, -50 ratio, +6 rook on the half-open a-file.
      {"rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", -144},
      // No a7 pawn: +100 material, ratio 0, -6 for Black's rook.
      {"rnbqkbnr/1ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 94},
      // e4 and d4 against e6: +9, +9 on the squares and +12 for the duo.
      {"rnbqkbnr/pppp1ppp/4p3/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq d3 0 2", -30},
      // A knight on d3 blocks the d2 pawn: +8 on the squares, -10.
      {"rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq - 0 1", -2},
      {"r1bqkbnr/pppppppp/3n4/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", -2},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(positionFromFen(c.fen)), c.expected) << c.fen;
}

TEST(Evaluate, LonePassedPawn) {
  // 100 material, 50 ratio, 8 on e6, -20 isolated, 35 passed; kings 50 - 50.
  EXPECT_EQ(evaluate(positionFromFen("4k3/8/4P3/8/8/8/8/4K3 w - - 0 1")), 173);
  EXPECT_EQ(evaluate(positionFromFen("4k3/8/8/8/8/4p3/8/4K3 b - - 0 1")), 173);
}

TEST(Evaluate, CastlingBonusIsWhiteRelative) {
  Position pos = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  pos.castlingBonus = 35 - 10;
  EXPECT_EQ(evaluate(pos), 25);
  pos.sideToMove = Black;
  EXPECT_EQ(evaluate(pos), -25);
}

TEST(Evaluate, DrawsByRuleComeFirst) {
  // Without the fifty-move count this would be -144.
  EXPECT_EQ(evaluate(positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 100 60")), 0);
  EXPECT_EQ(evaluate(positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 99 60")), -144);
  EXPECT_EQ(evaluate(positionFromFen("4k3/8/8/8/8/8/8/2B1K3 w - - 0 1")), 0);
  EXPECT_EQ(evaluate(positionFromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1")), 0);
  // No mating material wins over a missing king.
  EXPECT_EQ(evaluate(withoutKing(positionFromFen("4k3/8/8/8/8/8/8/1N2K3 w - - 0 1"), White)), 0);
}

TEST(Evaluate, MissingKings) {
  const Position start = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Position blackToMove = start;
  blackToMove.sideToMove = Black;
  EXPECT_EQ(evaluate(withoutKing(start, White)), -20000);
  EXPECT_EQ(evaluate(withoutKing(start, Black)), 20000);
  EXPECT_EQ(evaluate(withoutKing(blackToMove, Black)), -20000);
  EXPECT_EQ(evaluate(withoutKing(blackToMove, White)), 20000);
  EXPECT_EQ(evaluate(withoutKing(withoutKing(start, White), Black)), -20000);
  EXPECT_EQ(evaluate(withoutKing(withoutKing(blackToMove, White), Black)), -20000);
}

// Edit mode can set up a second king of a colour; its square value counts.
TEST(Evaluate, SecondKingFromSetUp) {
  Position pos = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  pos.board[A3] = WKING;
  pos.WhiteKing |= squareMask[A3];
  pos.WhitePieces |= squareMask[A3];
  sumPieceValues(pos);
  EXPECT_EQ(evaluate(pos), -8);
}

TEST(Evaluate, PhaseBoundary) {
  const Case cases[] = {
      // Queen and six pawns each, W + B = 3000: middlegame, the g1 king's
      // shelter +65 and king squares 2 - 0.
      {"3qk3/ppp2ppp/8/8/8/8/PPP2PPP/3Q2K1 w - - 0 1", 67},
      // One White pawn fewer (2900): endgame, king table 50 - 60, with
      // -100 material and -50 ratio.
      {"3qk3/ppp2ppp/8/8/8/8/1PP2PPP/3Q2K1 w - - 0 1", -158},
      // 3030 but Black has no pawn: endgame. -30 material, -50 ratio, 3 - -9
      // on the squares, -10 king table, White's six passed pawns 62.
      {"1n1qk1n1/8/8/8/8/8/PPP2PPP/3Q2K1 w - - 0 1", -16},
      // The centre duo counts in the middlegame only. White's f2 and g2 pawns
      // on d4 and e4: squares 2 + 8, Black's queen on a file with a White
      // pawn only -6, the duo +12, no shelter, the h-pawn isolated -20.
      {"3qk3/ppp2ppp/8/8/3PP3/8/PPP4P/3Q2K1 w - - 0 1", 2 + 8 - 6 + 12 - 20},
      // Without the a2 pawn: endgame, no duo; -100 material, -50 ratio, king
      // table -10.
      {"3qk3/ppp2ppp/8/8/3PP3/8/1PP4P/3Q2K1 w - - 0 1", -100 - 50 + 2 + 8 - 6 - 10 - 20},
  };
  for (const Case& c : cases) EXPECT_EQ(evaluate(positionFromFen(c.fen)), c.expected) << c.fen;
}

TEST(Evaluate, HeavyPiecesOnFiles) {
  const Case cases[] = {
      {"6k1/8/8/8/8/3Q4/8/3R2K1 w - - 0 1", 2 * 36},       // doubled on an open file
      {"6k1/8/3p4/8/8/3Q4/8/3R2K1 w - - 0 1", 2 * 6},      // the file holds a Black pawn
      {"6k1/8/8/8/8/3Q4/3P4/3R2K1 w - - 0 1", 0},          // behind their own pawn
      {"6k1/8/8/8/8/R7/8/3R2K1 w - - 0 1", 2 * 16},        // two open files
      {"6k1/3RQ3/8/8/8/8/8/6K1 w - - 0 1", 2 * 16 + 30},   // two on the seventh rank
      {"6k1/3RQR2/8/8/8/8/8/6K1 w - - 0 1", 3 * 16 + 30},  // the rank bonus is given once
      {"3r2k1/8/3q4/8/8/8/8/6K1 w - - 0 1", -2 * 36},     {"3r2k1/8/3q4/8/8/3P4/8/6K1 w - - 0 1", -2 * 6},
      {"6k1/8/8/8/8/8/3rq3/6K1 w - - 0 1", -2 * 16 - 30}, {"3r2k1/8/3q4/8/8/8/8/3R2K1 w - - 0 1", 16 - 2 * 36},
  };
  for (const Case& c : cases) EXPECT_EQ(heavyPieceFiles(positionFromFen(c.fen)), c.expected) << c.fen;
}

TEST(Evaluate, KingShelter) {
  const Case cases[] = {
      {"6k1/8/8/8/8/8/5PPP/6K1 w - - 0 1", 65},
      {"6k1/8/8/8/8/7P/5PP1/6K1 w - - 0 1", 40},   // two next to it, one on each of f, g, h
      {"6k1/8/8/8/8/8/5PP1/6K1 w - - 0 1", 0},     // nothing on the h-file
      {"6k1/8/8/8/8/5P1P/5PP1/6K1 w - - 0 1", 0},  // two on the f-file
      {"6k1/8/8/8/8/8/PPP2PP1/6K1 w - - 0 1", 0},  // the g1 king looks at f, g, h only
      {"6k1/8/8/8/8/8/5PPP/5PK1 w - - 0 1", 0},    // four around it (one set up on f1)
      {"6k1/8/8/8/8/8/PPP5/1K6 w - - 0 1", 65},
      {"6k1/8/8/8/8/8/PPP5/2K5 w - - 0 1", 40},  // a2 is out of reach but counts for the file
      {"6k1/8/8/8/8/8/PP1P4/2K5 w - - 0 1", 0},
      {"6k1/8/8/8/8/8/1P6/K7 w - - 0 1", 40},
      {"6k1/8/8/8/8/7P/8/7K w - - 0 1", 0},
      {"6k1/8/8/8/8/8/3PPP2/4K3 w - - 0 1", 0},
      {"6k1/5ppp/8/8/8/8/8/6K1 w - - 0 1", -65},
      {"2k5/ppp5/8/8/8/8/8/6K1 w - - 0 1", -40},
      {"6k1/5pp1/7p/8/8/8/8/6K1 w - - 0 1", -40},
      {"7k/6p1/8/8/8/8/8/6K1 w - - 0 1", -40},
      {"6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(kingShelter(positionFromFen(c.fen)), c.expected) << c.fen;
}

TEST(Evaluate, PawnStructure) {
  const Case cases[] = {
      // Doubled, isolated once for the file, both passed (10 + 10).
      {"4k3/8/8/8/8/1P6/1P6/4K3 w - - 0 1", -18 - 20 + 20},
      {"4k3/1p6/1p6/8/8/8/8/4K3 w - - 0 1", 18 + 20 - 20},
      // Two doubled files cost 18 once; four passed pawns.
      {"4k3/8/8/8/8/PP6/PP6/4K3 w - - 0 1", -18 + 40},
      {"4k3/pp6/pp6/8/8/8/8/4K3 w - - 0 1", 18 - 40},
      // A pawn on the seventh is passed whatever stands beside it; c6 is too.
      {"4k3/3P4/2p5/8/8/8/8/4K3 w - - 0 1", 35 - 11},
      {"4k3/8/8/8/8/8/3p4/4K3 w - - 0 1", 20 - 35},
      // Each stops the other from being passed: only the isolated files count.
      {"4k3/8/3p4/8/4P3/8/8/4K3 w - - 0 1", 0},
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", -20 + 18},
      // An h-pawn beside a g-pawn is not isolated; the a-pawn alone is.
      {"4k3/8/8/8/8/8/P5PP/4K3 w - - 0 1", -20 + 10 + 10 + 10},
  };
  for (const Case& c : cases) EXPECT_EQ(pawnStructure(positionFromFen(c.fen)), c.expected) << c.fen;
}

// Where material is equal and no piece stands on the few squares whose Black
// entries are not mirrors of White's, both colours are valued alike.
TEST(Evaluate, ColourMirrorGivesTheSameValue) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R1BQK2R w KQ - 0 8",
      "r4rk1/pp3ppp/2n5/3q4/8/5N2/PP3PPP/R2Q1RK1 b - - 0 1",
      "8/5k2/3p4/1p6/1P1P4/4K3/8/8 w - - 0 1",
      "3r2k1/pp3ppp/8/8/8/8/PP3PPP/3R2K1 w - - 0 1",
      "4k3/pp4p1/6p1/8/8/1P6/PP5P/4K3 w - - 0 1",
      "6k1/2RR4/8/8/8/8/3rr3/6K1 w - - 0 1",
      "rnbqkbnr/pppppppp/8/8/8/3N4/PPPPPPPP/R1BQKBNR w KQkq - 0 1",
      "1k1r3r/ppp2ppp/8/8/8/8/PPP2PPP/1K1R3R b - - 0 1",
  };
  for (const char* fen : fens) {
    const std::string mirrored = mirrorFen(fen);
    EXPECT_EQ(evaluate(positionFromFen(fen)), evaluate(positionFromFen(mirrored))) << fen << " / " << mirrored;
  }
}

// The terms that tell the colours apart.
TEST(Evaluate, KnownColourDifferences) {
  struct Pair {
    const char* fen;
    int value, mirrorValue;
  };
  const Pair pairs[] = {
      // A Black knight on h6 is worth -6, a White one on h3 -5.
      {"rnbqkb1r/pppppppp/7n/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1 2", 1, 0},
      // A Black king on c8 is worth 1, a White one on c1 2.
      {"2kr1bnr/pppppppp/8/8/8/8/PPPPPPPP/2KR1BNR w - - 0 1", 1, -1},
      // The material ratio: -50 for White a pawn down, 0 for White a pawn up.
      {"rnbqkbnr/pppppppp/8/8/8/8/1PPPPPPP/RNBQKBNR w KQkq - 0 1", -144, -94},
      // The endgame king table has 40 on c7 and 35 on c2.
      {"4k3/p1K5/8/8/8/8/P7/8 w - - 0 1", 2, 7},
  };
  for (const Pair& p : pairs) {
    EXPECT_EQ(evaluate(positionFromFen(p.fen)), p.value) << p.fen;
    EXPECT_EQ(evaluate(positionFromFen(mirrorFen(p.fen))), p.mirrorValue) << mirrorFen(p.fen);
  }
}

// The evaluation read square by square off the board array, with no bit
// tricks: the fast version must agree with it everywhere.
int evaluateOnBoard(const Position& pos) {
  if (drawByRule(pos) != GameResult::GoesOn) return 0;
  const int sign = pos.sideToMove == White ? 1 : -1;
  int kings[2] = {0, 0};
  for (int square = 0; square < 64; ++square)
    if (std::abs(pos.board[square]) == WKING) ++kings[pos.board[square] < 0];
  if (!kings[pos.sideToMove]) return -20000;
  if (!kings[1 - pos.sideToMove]) return 20000;

  static constexpr int values[7] = {0, 0, 900, 500, 325, 315, 100};
  int material[2] = {0, 0}, placement[2] = {0, 0};
  int pawnsOnFile[2][8] = {}, heavyOnFile[2][8] = {}, heavyOnRank[2][8] = {};
  for (int square = 0; square < 64; ++square) {
    const int code = pos.board[square];
    if (!code) continue;
    const int colour = code < 0, kind = std::abs(code);
    material[colour] += values[kind];
    placement[colour] += pieceSquareTable[code + 6][square];
    if (kind == WPAWN) ++pawnsOnFile[colour][fileOf(square)];
    if (kind == WROOK || kind == WQUEEN) ++heavyOnFile[colour][fileOf(square)], ++heavyOnRank[colour][rankOf(square)];
  }
  const int w = material[0], b = material[1];
  int score = (w - b) + (placement[0] - placement[1]) + 50 * ((w + 100) / (b + 100)) - 50 + pos.castlingBonus;

  int heavy = 0;
  for (int square = 0; square < 64; ++square) {
    const int code = pos.board[square], file = fileOf(square);
    if (std::abs(code) != WROOK && std::abs(code) != WQUEEN) continue;
    const int colour = code < 0, way = colour ? -1 : 1;
    if (!pawnsOnFile[0][file] && !pawnsOnFile[1][file]) heavy += way * (heavyOnFile[colour][file] >= 2 ? 30 : 10);
    if (!pawnsOnFile[colour][file]) heavy += way * 6;
  }
  if (heavyOnRank[0][6] >= 2) heavy += 30;
  if (heavyOnRank[1][1] >= 2) heavy -= 30;
  EXPECT_EQ(heavyPieceFiles(pos), heavy);
  score += heavy;

  if (pos.board[D2] == WPAWN && pos.board[D3] > 0) score -= 10;
  if (pos.board[E2] == WPAWN && pos.board[E3] > 0) score -= 10;
  if (pos.board[D7] == BPAWN && pos.board[D6] < 0) score += 10;
  if (pos.board[E7] == BPAWN && pos.board[E6] < 0) score += 10;

  int pawnCount[2] = {0, 0};
  for (int file = 0; file < 8; ++file) pawnCount[0] += pawnsOnFile[0][file], pawnCount[1] += pawnsOnFile[1][file];
  if (pawnCount[0] && pawnCount[1] && w + b >= 3000) {
    if (pos.board[D4] == WPAWN && pos.board[E4] == WPAWN) score += 12;
    if (pos.board[D5] == BPAWN && pos.board[E5] == BPAWN) score -= 12;
    int shelter[2] = {0, 0};
    for (int colour = 0; colour < 2; ++colour) {
      const int king = colour ? pos.blackKingSquare : pos.whiteKingSquare, back = colour ? 56 : 0;
      const int pawn = colour ? BPAWN : WPAWN;
      int n = 0;
      for (int square = 0; square < 64; ++square)
        if (pos.board[square] == pawn && std::abs(rankOf(square) - rankOf(king)) <= 1 &&
            std::abs(fileOf(square) - fileOf(king)) <= 1)
          ++n;
      auto oneEach = [&](int first) {
        return pawnsOnFile[colour][first] == 1 && pawnsOnFile[colour][first + 1] == 1 &&
               pawnsOnFile[colour][first + 2] == 1;
      };
      if (king == back + 1 || king == back + 2 || king == back + 6)
        shelter[colour] = n == 3 ? 65 : n == 2 && oneEach(king == back + 6 ? 5 : 0) ? 40 : 0;
      else if (king == back || king == back + 7)
        shelter[colour] = n ? 40 : 0;
    }
    EXPECT_EQ(kingShelter(pos), shelter[0] - shelter[1]);
    score += shelter[0] - shelter[1];
  } else {
    score += KingEndgameTable[pos.blackKingSquare] - KingEndgameTable[pos.whiteKingSquare];
  }

  int structure = 0;
  for (int colour = 0; colour < 2; ++colour)
    for (int file = 0; file < 8; ++file)
      if (pawnsOnFile[colour][file] >= 2) {
        structure += colour ? 18 : -18;
        break;
      }
  for (int file = 0; file < 8; ++file)
    for (int colour = 0; colour < 2; ++colour) {
      const bool left = file > 0 && pawnsOnFile[colour][file - 1], right = file < 7 && pawnsOnFile[colour][file + 1];
      if (pawnsOnFile[colour][file] && !left && !right) structure += colour ? 20 : -20;
    }
  for (int square = 0; square < 64; ++square) {
    if (pos.board[square] == WPAWN && !(whitePassedPawnMask[square] & pos.BlackPawns))
      structure += PassedPawnBonus[square];
    if (pos.board[square] == BPAWN && !(blackPassedPawnMask[square] & pos.WhitePawns))
      structure -= PassedPawnBonus[square ^ 56];
  }
  EXPECT_EQ(pawnStructure(pos), structure);
  score += structure;
  return sign * score;
}

// The pawn table only saves work: the values come out the same from a
// cleared table, from one still all zeros (a pawnless formation's key), and
// from one full of other formations, some of them on the same entries.
TEST(Evaluate, PawnTableGivesTheSameValues) {
  const std::vector<Position> positions = randomGamePositions(31, 4000);
  auto cleared = std::make_unique<PawnTable>();
  clearPawnTable(*cleared);
  auto zeros = std::make_unique<PawnTable>();
  for (int pass = 0; pass < 2; ++pass)
    for (const Position& pos : positions) {
      ASSERT_EQ(evaluate(pos, *cleared), evaluate(pos)) << boardDisagreement(pos);
      ASSERT_EQ(evaluate(pos, *zeros), evaluate(pos)) << boardDisagreement(pos);
    }
  const Position pawnless = positionFromFen("4k3/8/8/8/3r4/8/8/R3K3 w - - 0 1");
  EXPECT_EQ(evaluate(pawnless, *std::make_unique<PawnTable>()), evaluate(pawnless));
}

TEST(Evaluate, AgreesWithSquareBySquareReading) {
  for (const Position& pos : randomGamePositions(23, 3000)) {
    ASSERT_EQ(evaluate(pos), evaluateOnBoard(pos)) << boardDisagreement(pos);
  }
  std::mt19937 rng(29);
  for (int i = 0; i < 5000; ++i) {
    Position pos = randomPlacement(rng, 4 + i % 28);
    pos.castlingBonus = static_cast<int>(rng() % 91) - 45;
    ASSERT_EQ(evaluate(pos), evaluateOnBoard(pos)) << i;
  }
}

}  // namespace

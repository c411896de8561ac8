/*
 * Checks how a game is found to be over: mate, stalemate, dead material, the fifty-move rule and
 * repetition, along with the result line printed and the engineActive flag. Most tests run tables
 * of FEN positions through the single predicates and then through checkGameEnd. The repetition
 * tests also depend on the globals GameHistory and gamePly, which are either filled by hand or
 * built up by playing moves and recording each ply.
 */
#include "board/gameend.h"

#include <gtest/gtest.h>

#include "board/board_checks.h"
#include "driver/game.h"
#include "driver/notation.h"
#include "driver/streams.h"

namespace {

class GameEndTest : public testing::Test {
 protected:
  // The tests write globals such as ply, gamePly, engineActive and GameHistory, so each one starts
  // from a reset instead of what the last one left.
  void SetUp() override { resetEngineState(); }
};

void play(Position& pos, const char* text) { makeMove(pos, completeMove(pos, textToMove(text)).move); }

TEST_F(GameEndTest, FoolsMate) {
  ProtocolStreams streams;
  Position pos;
  newGame(pos);
  for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) play(pos, move);
  // Set to zero after the played moves, so the later check shows that checkGameEnd leaves ply as
  // it found it.
  ply = 0;
  const Position saved = pos;
  const int nodesBefore = node;
  EXPECT_EQ(checkGameEnd(pos), WhiteMated);
  EXPECT_EQ(streams.output(), "0-1 {Black mates}\n");
  EXPECT_FALSE(engineActive);
  EXPECT_TRUE(sameRecord(pos, saved));
  EXPECT_EQ(ply, 0);
  EXPECT_GT(node, nodesBefore) << "the trial moves are counted";
}

// The three numbers are the results of isCheckmate, isStalemate and checkGameEnd, with 0 for no
// such end; `line` is the exact output expected.
struct EndCase {
  const char* fen;
  int mate, stalemate, gameEnd;
  const char* line;
};

TEST_F(GameEndTest, MateAndStalemate) {
  const EndCase cases[] = {
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", BlackMated, 0, BlackMated,
       "1-0 {White mates}\n"},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", BlackMated, 0, BlackMated, "1-0 {White mates}\n"},
      // Mate comes before the fifty-move draw.
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 100 80", BlackMated, 0, BlackMated, "1-0 {White mates}\n"},
      {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", WhiteMated, 0, WhiteMated, "0-1 {Black mates}\n"},
      // Only king steps onto attacked squares.
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 0, Stalemate, Stalemate, "1/2-1/2 {Stalemate}\n"},
      // A pinned knight beside the king: stalemate once the king's squares are covered.
      {"k7/1n6/8/8/8/5B2/8/K7 b - - 0 1", 0, 0, 0, ""},
      {"k7/1n1N4/1PB5/8/8/8/8/7K b - - 0 1", 0, Stalemate, Stalemate, "1/2-1/2 {Stalemate}\n"},
      // No move generated at all: pawns on the last rank never move.
      {"KP5k/PP6/8/8/8/8/8/8 w - - 0 1", 0, Stalemate, Stalemate, "1/2-1/2 {Stalemate}\n"},
      // In check with no legal move, but able to take the enemy king: neither.
      {"R3k3/8/8/8/8/8/r7/r6K w - - 0 1", 0, 0, 0, ""},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0, 0, 0, ""},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.fen);
    // Created anew for each case, so the output compared is this case's alone. All three calls run
    // under it, so the two predicates must print nothing themselves.
    ProtocolStreams output;
    // An ended game turns the flag off, so it must be set again before each case for the check
    // below to mean anything.
    engineActive = true;
    Position pos = positionFromFen(c.fen);
    const Position saved = pos;
    EXPECT_EQ(isCheckmate(pos), c.mate);
    EXPECT_EQ(isStalemate(pos), c.stalemate);
    EXPECT_EQ(checkGameEnd(pos), c.gameEnd);
    EXPECT_EQ(output.output(), c.line);
    EXPECT_EQ(engineActive, c.gameEnd == 0);
    EXPECT_TRUE(sameRecord(pos, saved));
    EXPECT_EQ(ply, 0);
  }
}

struct MaterialCase {
  const char* fen;
  int byRule;    // drawByRule
  int gameEnd;   // checkGameEnd: only dead positions are announced
};

TEST_F(GameEndTest, MaterialAndFiftyMoveDraws) {
  // The two results differ where each side has one minor piece and mate is still possible with
  // help, as with bishop against knight: drawByRule calls it a draw, checkGameEnd plays on. The
  // last row has both draws at once and expects the fifty-move rule to win.
  const MaterialCase cases[] = {
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", NoMatingMaterial, NoMatingMaterial},
      {"8/8/4k3/8/8/3KN3/8/8 w - - 0 1", NoMatingMaterial, NoMatingMaterial},
      {"8/8/4kb2/8/8/3K4/8/8 b - - 0 1", NoMatingMaterial, NoMatingMaterial},
      {"5b2/8/4k3/8/8/3K4/8/2B5 w - - 0 1", NoMatingMaterial, NoMatingMaterial},  // bishops on dark squares
      {"2b5/8/4k3/8/8/3K4/8/5B2 w - - 0 1", NoMatingMaterial, NoMatingMaterial},  // both on light squares
      {"2b5/8/4k3/8/8/3K4/8/2B5 w - - 0 1", NoMatingMaterial, 0},                 // opposite colours
      {"8/8/4kn2/8/8/3KB3/8/8 w - - 0 1", NoMatingMaterial, 0},
      {"8/8/4kn2/8/8/3KN3/8/8 w - - 0 1", NoMatingMaterial, 0},
      {"8/8/4k3/8/8/3KNN2/8/8 w - - 0 1", 0, 0},
      {"8/8/4k3/8/8/3KBN2/8/8 w - - 0 1", 0, 0},
      {"8/8/4kbb1/8/8/3K4/8/8 w - - 0 1", 0, 0},
      {"8/8/4k3/8/8/3K4/7P/8 w - - 0 1", 0, 0},
      {"8/8/4k3/8/8/3K4/8/p7 w - - 0 1", 0, 0},
      {"8/8/4k3/8/8/3K4/8/7R w - - 0 1", 0, 0},
      {"8/8/4k3/8/8/3K4/8/7q w - - 0 1", 0, 0},
      // The fifty-move rule, even with a mate in one on the board.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", FiftyMoves, FiftyMoves},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", 0, 0},
      {"8/8/4k3/8/8/3K4/8/8 w - - 100 80", FiftyMoves, FiftyMoves},
  };
  // Indexed by the result code, so the order relies on FiftyMoves being 4 and NoMatingMaterial 5.
  const char* lines[] = {"", "", "", "", "1/2-1/2 {Draw by fifty rules}\n", "1/2-1/2 {No mating material}\n"};
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.fen);
    ProtocolStreams output;
    engineActive = true;
    Position pos = positionFromFen(c.fen);
    EXPECT_EQ(drawByRule(pos), c.byRule);
    EXPECT_EQ(checkGameEnd(pos), c.gameEnd);
    EXPECT_EQ(output.output(), lines[c.gameEnd]);
    EXPECT_EQ(engineActive, c.gameEnd == 0);
  }
}

// The history of a game in which `repeated` stands at the given plies and
// some other position at every other ply.
Position historyWith(int plies, std::initializer_list<int> at, int fiftyCounter) {
  const Position repeated = positionFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  for (int p = 0; p < HistorySize; ++p) {
    GameHistory[p] = repeated;
    // Squares 8 to 55 never include a1, where `repeated` has its rook, so no filler entry can
    // match it. Changing the bitboard alone is enough, since samePosition does not compare the
    // board array.
    GameHistory[p].WhiteRookQueens = squareMask[8 + p % 48];  // the rook elsewhere
  }
  // Plies share slots once the ring wraps: with 100 slots, plies 50 and 150 both land in slot 50.
  for (int p : at) GameHistory[p % HistorySize] = repeated;
  gamePly = plies;
  Position pos = repeated;
  pos.fiftyCounter = fiftyCounter;
  return pos;
}

struct RepetitionCase {
  int gamePly;
  std::initializer_list<int> plies;
  int fiftyCounter;
  int expected;
  const char* why;
};

TEST_F(GameEndTest, RepetitionCount) {
  // Three matching entries before gamePly are needed. The fifty-move counter limits how far back
  // they may lie: from ply 20, ply 14 is six back, which a counter of 5 still reaches and 4 does
  // not.
  const RepetitionCase cases[] = {
      {5, {0, 1, 2, 3, 4, 5}, 50, 0, "fewer than six plies played"},
      {6, {3, 4, 5}, 50, Repetition, "three earlier entries"},
      {20, {19, 15, 11}, 50, Repetition, "three earlier entries"},
      {20, {20, 19, 15}, 50, 0, "the entry of gamePly itself is not looked at"},
      {20, {19, 15}, 50, 0, "only twice before"},
      {20, {18, 16, 14}, 5, Repetition, "the oldest entry is just within the budget"},
      {20, {18, 16, 14}, 4, 0, "the oldest entry lies before the last capture or pawn move"},
      {150, {149, 148, 147}, 200, Repetition, "after the ring has wrapped"},
      {150, {60, 55, 51}, 200, Repetition, "the oldest entry the ring holds"},
      {150, {60, 55, 50}, 200, 0, "100 plies back the ring holds the current ply"},
      {250, {210, 199, 151}, 200, Repetition, "entries on both sides of the ring's seam"},
  };
  for (const RepetitionCase& c : cases) {
    SCOPED_TRACE(c.why);
    const Position pos = historyWith(c.gamePly, c.plies, c.fiftyCounter);
    EXPECT_EQ(isRepetition(pos), c.expected);
  }
}

TEST_F(GameEndTest, RepetitionInAPlayedGame) {
  ProtocolStreams streams;
  Position pos;
  newGame(pos);
  // Knights go out and back, so every four plies restore the start position with its castling
  // rights, and no capture or pawn move cuts the history short.
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int round = 0; round < 3; ++round) {
    // Asked at plies 0, 4 and 8; at ply 8 the start position has stood only twice before, so the
    // answer is still 0.
    EXPECT_EQ(isRepetition(pos), 0) << "round " << round;
    for (const char* move : shuffle) {
      play(pos, move);
      recordPly(pos);
    }
  }
  // The start position stands at plies 0, 4, 8 and now 12.
  EXPECT_EQ(isRepetition(pos), Repetition);
  EXPECT_EQ(checkGameEnd(pos), Repetition);
  EXPECT_EQ(streams.output(), "1/2-1/2 {Threefold repetition}\n");
}

TEST_F(GameEndTest, SamePosition) {
  const Position a = positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  Position b = a;
  // These four changes touch only fields that samePosition must ignore.
  b.fiftyCounter = 40;
  b.castlingBonus = 35;
  b.board[A4] = WKNIGHT;  // the board array is not compared
  b.WhitePieces = 0;
  EXPECT_TRUE(samePosition(a, b));
  // Each position from here on differs from `a` in one thing: en passant square, a castling right,
  // side to move, then the h1 rook on g1.
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq - 0 1")));
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQk d6 0 1")));
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R b KQkq d6 0 1")));
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K1R1 w KQkq d6 0 1")));
}

}  // namespace

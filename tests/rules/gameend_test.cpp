/*
 * Checks how a game is judged to be over: mate, stalemate, the fifty-move rule, lack of material
 * and repetition, each through its own function and through gameEndResult, which combines them.
 * Positions come from FEN strings or from moves played out, and the repetition checks also need a
 * GameRecord, whose ring of past positions is either built by hand or filled with recordPly after
 * each move. The tests also hold the judging functions to leaving the position and the ply counter
 * as they found them.
 */
#include "rules/gameend.h"

#include <gtest/gtest.h>

#include <memory>

#include "board/board_checks.h"
#include "notation/movetext.h"

namespace {

using enum GameResult;

// The text is completed against pos, so it must name a legal move in the position as it stands
// before the move. Nothing is recorded here: a test that needs the history calls recordPly
// afterwards.
void play(Position& pos, const char* text) { playMove(pos, completeMove(pos, textToMove(text)).move); }

// A game record beginning at `start`, on the heap (it holds a hundred positions).
std::unique_ptr<GameRecord> recordFrom(const Position& start) {
  // After the reset the record stands at ply 0 with `start` as its only known past, so a result
  // from gameEndResult on it cannot come from repetition.
  auto record = std::make_unique<GameRecord>();
  resetGameRecord(*record, start);
  return record;
}

TEST(GameEndTest, FoolsMate) {
  Position pos;
  setStartPosition(pos);
  for (const char* move : {"f2f3", "e7e5", "g2g4", "d8h4"}) play(pos, move);
  const Position saved = pos;
  MoveCounters counters = {0, 0, 1000, nullptr};
  EXPECT_EQ(gameEndResult(pos, *recordFrom(pos), counters), WhiteMated);
  // Mate is found by trying moves out, so the position must come back unchanged and the ply
  // counter must return to 0.
  EXPECT_TRUE(sameRecord(pos, saved));
  EXPECT_EQ(counters.ply, 0);
  EXPECT_GT(counters.node, 0u) << "the trial moves are counted";
}

// The expected answers of isCheckmate, isStalemate and gameEndResult for one position. The first
// two are asked separately, so a mate must read GoesOn for stalemate and the other way round.
struct EndCase {
  const char* fen;
  GameResult mate, stalemate, gameEnd;
};

TEST(GameEndTest, MateAndStalemate) {
  // In the second pinned-knight case the bishop on c6 pins b7 against the king on a8, while the
  // pawn on b6 covers a7 and the knight on d7 covers b8. Without those two guards, as in the case
  // before, the king still has a7 and b8.
  const EndCase cases[] = {
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4", BlackMated, GoesOn, BlackMated},
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", BlackMated, GoesOn, BlackMated},
      // Mate comes before the fifty-move draw.
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 100 80", BlackMated, GoesOn, BlackMated},
      {"8/8/8/8/8/6k1/6q1/7K w - - 0 1", WhiteMated, GoesOn, WhiteMated},
      // Only king steps onto attacked squares.
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", GoesOn, Stalemate, Stalemate},
      // A pinned knight beside the king: stalemate once the king's squares are covered.
      {"k7/1n6/8/8/8/5B2/8/K7 b - - 0 1", GoesOn, GoesOn, GoesOn},
      {"k7/1n1N4/1PB5/8/8/8/8/7K b - - 0 1", GoesOn, Stalemate, Stalemate},
      // No move generated at all: pawns on the last rank never move.
      {"KP5k/PP6/8/8/8/8/8/8 w - - 0 1", GoesOn, Stalemate, Stalemate},
      // In check with no legal move, but able to take the enemy king: neither.
      {"R3k3/8/8/8/8/8/r7/r6K w - - 0 1", GoesOn, GoesOn, GoesOn},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", GoesOn, GoesOn, GoesOn},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.fen);
    const Position pos = positionFromFen(c.fen);
    const Position saved = pos;
    MoveCounters counters = {0, 0, 1000, nullptr};
    EXPECT_EQ(isCheckmate(pos, counters), c.mate);
    EXPECT_EQ(isStalemate(pos, counters), c.stalemate);
    EXPECT_EQ(gameEndResult(pos, *recordFrom(pos), counters), c.gameEnd);
    EXPECT_TRUE(sameRecord(pos, saved));
    EXPECT_EQ(counters.ply, 0);
  }
}

struct MaterialCase {
  const char* fen;
  GameResult byRule;   // drawByRule
  GameResult gameEnd;  // gameEndResult: only dead positions are a result
};

TEST(GameEndTest, MaterialAndFiftyMoveDraws) {
  // With at most one minor piece a side and nothing else, drawByRule reports a draw; gameEndResult
  // is stricter and lets knight against bishop, knight against knight and bishops on opposite
  // colours go on, since mate is still possible there. The fifty-move count takes effect at 100
  // plies, not 99, and is reported ahead of bare kings.
  const MaterialCase cases[] = {
      {"8/8/4k3/8/8/3K4/8/8 w - - 0 1", NoMatingMaterial, NoMatingMaterial},
      {"8/8/4k3/8/8/3KN3/8/8 w - - 0 1", NoMatingMaterial, NoMatingMaterial},
      {"8/8/4kb2/8/8/3K4/8/8 b - - 0 1", NoMatingMaterial, NoMatingMaterial},
      {"5b2/8/4k3/8/8/3K4/8/2B5 w - - 0 1", NoMatingMaterial, NoMatingMaterial},  // bishops on dark squares
      {"2b5/8/4k3/8/8/3K4/8/5B2 w - - 0 1", NoMatingMaterial, NoMatingMaterial},  // both on light squares
      {"2b5/8/4k3/8/8/3K4/8/2B5 w - - 0 1", NoMatingMaterial, GoesOn},            // opposite colours
      {"8/8/4kn2/8/8/3KB3/8/8 w - - 0 1", NoMatingMaterial, GoesOn},
      {"8/8/4kn2/8/8/3KN3/8/8 w - - 0 1", NoMatingMaterial, GoesOn},
      {"8/8/4k3/8/8/3KNN2/8/8 w - - 0 1", GoesOn, GoesOn},
      {"8/8/4k3/8/8/3KBN2/8/8 w - - 0 1", GoesOn, GoesOn},
      {"8/8/4kbb1/8/8/3K4/8/8 w - - 0 1", GoesOn, GoesOn},
      {"8/8/4k3/8/8/3K4/7P/8 w - - 0 1", GoesOn, GoesOn},
      {"8/8/4k3/8/8/3K4/8/p7 w - - 0 1", GoesOn, GoesOn},
      {"8/8/4k3/8/8/3K4/8/7R w - - 0 1", GoesOn, GoesOn},
      {"8/8/4k3/8/8/3K4/8/7q w - - 0 1", GoesOn, GoesOn},
      // The fifty-move rule, even with a mate in one on the board.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", FiftyMoves, FiftyMoves},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", GoesOn, GoesOn},
      {"8/8/4k3/8/8/3K4/8/8 w - - 100 80", FiftyMoves, FiftyMoves},
  };
  for (const MaterialCase& c : cases) {
    SCOPED_TRACE(c.fen);
    const Position pos = positionFromFen(c.fen);
    MoveCounters counters = {0, 0, 1000, nullptr};
    EXPECT_EQ(drawByRule(pos), c.byRule);
    EXPECT_EQ(gameEndResult(pos, *recordFrom(pos), counters), c.gameEnd);
  }
}

// The record of a game in which `repeated` stands at the given plies and
// some other position at every other ply.
std::unique_ptr<GameRecord> historyWith(const Position& repeated, int plies, std::initializer_list<int> at) {
  auto record = recordFrom(repeated);
  // Moving the rook's bit is enough to make an entry differ, because samePosition compares the
  // bitboards and not the board array. The indexes run from 8 to 55, so none of them is the rook's
  // own square a1.
  for (int p = 0; p < HistorySize; ++p)
    record->GameHistory[p].WhiteRookQueens = squareMask[8 + p % 48];  // the rook elsewhere
  // Plies are given as in the game and folded into the ring of 100: ply 210 goes to slot 10, ply
  // 199 to slot 99. Two plies 100 apart share a slot.
  for (int p : at) record->GameHistory[p % HistorySize] = repeated;
  record->gamePly = plies;
  return record;
}

// One call of isRepetition: the current ply, the plies at which the position stood before, and the
// fifty-move count, which limits how far back the search goes.
struct RepetitionCase {
  int gamePly;
  std::initializer_list<int> plies;
  int fiftyCounter;
  GameResult expected;
  const char* why;
};

TEST(GameEndTest, RepetitionCount) {
  // Three earlier entries are needed. The search reaches one ply further back than the count: at
  // ply 20 a count of 5 still finds ply 14, while a count of 4 stops at ply 15. At ply 150 the
  // oldest usable entry is ply 51, because ply 50 shares slot 50 with the current one.
  const RepetitionCase cases[] = {
      {5, {0, 1, 2, 3, 4, 5}, 50, GoesOn, "fewer than six plies played"},
      {6, {3, 4, 5}, 50, Repetition, "three earlier entries"},
      {20, {19, 15, 11}, 50, Repetition, "three earlier entries"},
      {20, {20, 19, 15}, 50, GoesOn, "the entry of gamePly itself is not looked at"},
      {20, {19, 15}, 50, GoesOn, "only twice before"},
      {20, {18, 16, 14}, 5, Repetition, "the oldest entry is just within the budget"},
      {20, {18, 16, 14}, 4, GoesOn, "the oldest entry lies before the last capture or pawn move"},
      {150, {149, 148, 147}, 200, Repetition, "after the ring has wrapped"},
      {150, {60, 55, 51}, 200, Repetition, "the oldest entry the ring holds"},
      {150, {60, 55, 50}, 200, GoesOn, "100 plies back the ring holds the current ply"},
      {250, {210, 199, 151}, 200, Repetition, "entries on both sides of the ring's seam"},
  };
  const Position repeated = positionFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  for (const RepetitionCase& c : cases) {
    SCOPED_TRACE(c.why);
    Position pos = repeated;
    // Only the current position gets the count; the entries in the ring keep their own, which does
    // not matter because samePosition ignores it.
    pos.fiftyCounter = c.fiftyCounter;
    EXPECT_EQ(isRepetition(pos, *historyWith(repeated, c.gamePly, c.plies)), c.expected);
  }
}

TEST(GameEndTest, RepetitionInAPlayedGame) {
  Position pos;
  setStartPosition(pos);
  const auto record = recordFrom(pos);
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  // The knights go out and back in four plies, so the rounds begin at plies 0, 4 and 8. Even at
  // ply 8 there are just two earlier entries, and the game must go on.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(isRepetition(pos, *record), GoesOn) << "round " << round;
    for (const char* move : shuffle) {
      play(pos, move);
      recordPly(*record, pos);
    }
  }
  // The start position stands at plies 0, 4, 8 and now 12.
  EXPECT_EQ(isRepetition(pos, *record), Repetition);
  MoveCounters counters = {0, 0, 1000, nullptr};
  EXPECT_EQ(gameEndResult(pos, *record, counters), Repetition);
}

TEST(GameEndTest, RecordKeepsThreePliesBack) {
  Position pos;
  setStartPosition(pos);
  const auto record = recordFrom(pos);
  // played[n] is the position after n plies, with the start at index 0.
  std::vector<Position> played = {pos};
  for (const char* move : {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}) {
    play(pos, move);
    recordPly(*record, pos);
    played.push_back(pos);
    const int ply = record->gamePly;
    EXPECT_TRUE(sameRecord(record->GameHistory[ply % HistorySize], pos));
    // After ply 5 the record must hold the position after ply 2; for plies 1 and 2 there is
    // nothing that old, and the start position stands in.
    EXPECT_TRUE(sameRecord(record->threePliesBack, played[ply > 2 ? ply - 3 : 0])) << "after ply " << ply;
  }
}

TEST(GameEndTest, SamePosition) {
  const Position a = positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  Position b = a;
  // None of these fields may count, or a position that comes back later in the game with a higher
  // fifty-move count would not be recognised as repeated.
  b.fiftyCounter = 40;
  b.castlingBonus = 35;
  b.board[A4] = WKNIGHT;  // the board array is not compared
  b.WhitePieces = 0;
  EXPECT_TRUE(samePosition(a, b));
  // Each position below differs from `a` in one thing: the en-passant square, one castling right,
  // the side to move, or the place of one rook.
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq - 0 1")));
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQk d6 0 1")));
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R b KQkq d6 0 1")));
  EXPECT_FALSE(samePosition(a, positionFromFen("r3k2r/8/8/3pP3/8/8/8/R3K1R1 w KQkq d6 0 1")));
}

}  // namespace

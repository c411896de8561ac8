/*
 * Checks how moves are scored and sorted before they are searched, and how cutoffs feed the tables
 * those scores come from. Entries are picked from the generator's output by their text, placed in
 * a small list in a chosen order, and sorted; the tests then compare both the order and the scores
 * left in the entries. History and killers are either written directly or built up through
 * recordCutoff, whose effect on later ordering is followed through.
 */
#include "search/classic/ordering.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "movegen/generate.h"
#include "search/classic/history.h"
#include "search/state.h"
#include "support/fixtures.h"

namespace {

// Each test gets a fresh fixture, hence its own tables, so history written by one test does not
// reach the next.
class Ordering : public testing::Test {
 protected:
  void SetUp() override { resetSearchTables(c); }

  // The generated entry with this text; the test fails when there is none.
  static MoveEntry entry(const Position& pos, const std::string& text) {
    MoveList moves;
    const MoveEntry* end = generateMoves(pos, moves).end;
    for (const MoveEntry* e = moves; e < end; ++e)
      if (moveText(e->move) == text) return *e;
    // This failure does not end the test: it runs on with a blank entry, so later mismatches may
    // only follow from this one.
    ADD_FAILURE() << "no move " << text;
    return BlankEntry;
  }

  // Here the end lies one past the last entry, whereas orderMoves and orderCaptures take a pointer
  // to the last entry itself.
  static std::vector<int> scores(const MoveEntry* first, const MoveEntry* end) {
    std::vector<int> result;
    for (const MoveEntry* e = first; e < end; ++e) result.push_back(entryScore(*e));
    return result;
  }

  // Gives a reference into the mover's table, so tests can write as well as read. Squares count
  // from a1 = 0 along the ranks: "g1f3" is 6 to 21, index 6 * 64 + 21 = 405. Writing here leaves
  // the stored maximum as it was.
  int& history(int side, const std::string& text) {
    const int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
    return (side == White ? h.historyWhite : h.historyBlack)[from * 64 + to];
  }

  // The order of these three members matters: each reference is bound to the member declared
  // before it.
  const std::unique_ptr<ClassicSearch> classic = newClassicSearch();
  ClassicSearch& c = *classic;
  HistoryTables& h = c.history;
};

TEST_F(Ordering, CaptureScoreTakesATenthOfTheMoverWhenTheTargetIsGuarded) {
  struct Case {
    const char* fen;
    const char* move;
    int score;
  };
  // A capture scores the victim's value, less a tenth of the mover's value if the target square is
  // defended. The division drops the remainder, so a knight at 315 costs 31. The king's capture on
  // d3 is illegal, as the pawn on c4 guards it, but the generator lists moves before they are
  // tested for legality, so it needs a score too.
  const Case cases[] = {
      {"4k3/8/8/2p5/3r4/5N2/8/4K3 w - - 0 1", "f3d4", 500 - 31},  // rook guarded by a pawn
      {"4k3/8/8/8/3r4/5N2/8/4K3 w - - 0 1", "f3d4", 500},         // unguarded
      {"4k3/8/8/8/3q4/3P4/4K3/8 b - - 0 1", "d4d3", 100 - 90},    // queen takes a pawn the king guards
      {"4k3/8/8/8/2p5/3p4/4K3/8 w - - 0 1", "e2d3", 100},         // a king loses nothing
      {"4k3/8/8/2p5/8/3p4/4K3/8 w - - 0 1", "e2e3", 0},           // not a capture
      {"4k3/8/8/2pP4/8/8/8/4K3 w - c6 0 1", "d5c6", 100},         // en passant onto an empty square
      {"4k3/1P5b/8/8/8/8/8/4K3 w - - 0 1", "b7b8", 0},            // promotion without capture
  };
  for (const Case& k : cases) {
    const Position pos = positionFromFen(k.fen);
    EXPECT_EQ(captureScore(pos, entry(pos, k.move).move), k.score) << k.fen << " " << k.move;
  }
}

TEST_F(Ordering, OrderMovesLeavesASingleEntryUnscored) {
  const Position pos = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  MoveEntry one[1] = {entry(pos, "e2e4")};
  // First and last are the same entry, a list of one. There is nothing to compare, so callers
  // cannot count on a score here.
  orderMoves(c, 0, pos, one, one);
  EXPECT_EQ(moveText(one[0].move), "e2e4");
  EXPECT_EQ(entryScore(one[0]), Unscored);
}

TEST_F(Ordering, OrderMovesSelectionSortIsNotStable) {
  const Position pos = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // A quiet move scores its history less QuietBase, so these values come out as 1, 1 and 2.
  history(White, "a2a3") = QuietBase + 1;
  history(White, "b2b3") = QuietBase + 1;
  history(White, "c2c3") = QuietBase + 2;
  MoveEntry list[3] = {entry(pos, "a2a3"), entry(pos, "b2b3"), entry(pos, "c2c3")};
  orderMoves(c, 0, pos, list, list + 2);
  // The best entry changes places with the first: c2c3 goes to the front and a2a3 to the back,
  // behind b2b3, which has the same score.
  EXPECT_EQ(moveTexts(list, list + 3), (std::vector<std::string>{"c2c3", "b2b3", "a2a3"}));
  EXPECT_EQ(scores(list, list + 3), (std::vector<int>{2, 1, 1}));
}

TEST_F(Ordering, OrderCapturesKeepsEqualScoresInGenerationOrder) {
  const Position pos = positionFromFen("4k3/8/8/p1p1p1n1/1P1P4/5N2/8/4K3 w - - 0 1");
  MoveEntry list[4] = {entry(pos, "b4a5"), entry(pos, "b4c5"), entry(pos, "f3g5"), entry(pos, "d4e5")};
  orderCaptures(c, 0, pos, list, list + 3);
  // The knight capture moves up and the others keep their order. An exchange with the first entry,
  // as in orderMoves, would have put b4c5 ahead of b4a5.
  EXPECT_EQ(moveTexts(list, list + 4), (std::vector<std::string>{"f3g5", "b4a5", "b4c5", "d4e5"}));
  EXPECT_EQ(scores(list, list + 4), (std::vector<int>{315, 100, 100, 100}));
}

TEST_F(Ordering, PrincipalVariationMoveOfThePlyComesFirst) {
  // Black queen en prise to the knight on c3; the hint is a quiet move at ply 3.
  const Position pos = positionFromFen("4k3/8/8/3q4/8/2N5/PP6/4K3 w - - 0 1");
  const int ply = 3;
  // Hints come from row 0, the variation of the root, at the column of the ply being ordered.
  c.pvTable[0][3] = entry(pos, "a2a3");
  c.pvTable[0][0] = entry(pos, "b2b3");  // another ply's hint counts for nothing
  MoveEntry list[3] = {entry(pos, "b2b3"), entry(pos, "c3d5"), entry(pos, "a2a3")};
  orderMoves(c, ply, pos, list, list + 2);
  EXPECT_EQ(moveTexts(list, list + 3), (std::vector<std::string>{"a2a3", "c3d5", "b2b3"}));
  EXPECT_EQ(scores(list, list + 3), (std::vector<int>{PvMoveScore, 900, -QuietBase}));

  // Among captures the hint takes 20000, ahead of the queen.
  const Position captures = positionFromFen("4k3/8/8/3q4/p7/1PN5/8/4K3 w - - 0 1");
  c.pvTable[0][3] = entry(captures, "b3a4");
  MoveEntry taking[2] = {entry(captures, "c3d5"), entry(captures, "b3a4")};
  orderCaptures(c, ply, captures, taking, taking + 1);
  EXPECT_EQ(moveTexts(taking, taking + 2), (std::vector<std::string>{"b3a4", "c3d5"}));
  EXPECT_EQ(scores(taking, taking + 2), (std::vector<int>{PvCaptureScore, 900}));
}

TEST_F(Ordering, KillersRaiseQuietMovesAndShiftOnNewCutoffs) {
  const Position pos = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const int ply = 2;
  const MoveEntry first = entry(pos, "g1f3"), second = entry(pos, "e2e4"), third = entry(pos, "d2d4");

  // The last two arguments are ply and depth. A cutoff adds the square of the depth, here 3 * 3 =
  // 9, and puts the move in the ply's primary killer slot.
  recordCutoff(h, pos, first, 2, 3);
  EXPECT_EQ(history(White, "g1f3"), 9);
  EXPECT_EQ(h.historyMaxWhite, 9);
  EXPECT_EQ(moveText(h.killerPrimary[2].move), "g1f3");
  EXPECT_EQ(h.killerSecondary[2].move, BlankEntry.move);

  // A new killer pushes the old one into the secondary slot. The 4 points added stay below the
  // maximum of 9, which rises only when the next cutoff brings this move to 20.
  recordCutoff(h, pos, second, 2, 2);
  EXPECT_EQ(moveText(h.killerPrimary[2].move), "e2e4");
  EXPECT_EQ(moveText(h.killerSecondary[2].move), "g1f3");
  // Shifting here would fill both slots with e2e4 and lose g1f3.
  recordCutoff(h, pos, second, 2, 4);  // the primary killer again: no shift
  EXPECT_EQ(history(White, "e2e4"), 4 + 16);
  EXPECT_EQ(h.historyMaxWhite, 20);
  EXPECT_EQ(moveText(h.killerPrimary[2].move), "e2e4");
  EXPECT_EQ(moveText(h.killerSecondary[2].move), "g1f3");

  // Listed worst first. Both killers get the same bonus, so their history, 20 against 9, decides
  // between them.
  MoveEntry list[3] = {third, first, second};
  orderMoves(c, ply, pos, list, list + 2);
  EXPECT_EQ(moveTexts(list, list + 3), (std::vector<std::string>{"e2e4", "g1f3", "d2d4"}));
  EXPECT_EQ(scores(list, list + 3),
            (std::vector<int>{20 - QuietBase + KillerBonus, 9 - QuietBase + KillerBonus, -QuietBase}));

  // With two slots per ply, the third distinct move drops the oldest, g1f3.
  recordCutoff(h, pos, third, 2, 1);
  EXPECT_EQ(moveText(h.killerPrimary[2].move), "d2d4");
  EXPECT_EQ(moveText(h.killerSecondary[2].move), "e2e4");
  EXPECT_EQ(h.killerPrimary[1].move, BlankEntry.move) << "other plies keep their killers";
}

TEST_F(Ordering, RecordCutoffIgnoresCapturesAndPromotionsAndUsesTheMoversTable) {
  const Position white = positionFromFen("4k1r1/7P/8/8/8/8/p7/1N2K3 w - - 0 1");
  recordCutoff(h, white, entry(white, "h7g8"), 0, 5);  // promoting capture
  recordCutoff(h, white, entry(white, "h7h8"), 0, 5);  // promotion
  // The killer slot is filled even though the history gains 0 * 0.
  recordCutoff(h, white, entry(white, "b1a3"), 0, 0);  // quiet, but at depth 0 it adds nothing
  EXPECT_EQ(history(White, "h7g8") + history(White, "h7h8"), 0);
  EXPECT_EQ(moveText(h.killerPrimary[0].move), "b1a3");

  const Position black = positionFromFen("4k1r1/7P/8/8/8/8/p7/1N2K3 b - - 0 1");
  recordCutoff(h, black, entry(black, "a2b1"), 0, 5);  // capture
  EXPECT_EQ(moveText(h.killerPrimary[0].move), "b1a3");
  // The same pair of squares has a cell in both history tables, so the side to move must select
  // the table. Killers are kept by ply alone.
  recordCutoff(h, black, entry(black, "e8d7"), 0, 3);
  EXPECT_EQ(history(Black, "e8d7"), 9);
  EXPECT_EQ(history(White, "e8d7"), 0);
  EXPECT_EQ(h.historyMaxBlack, 9);
  EXPECT_EQ(h.historyMaxWhite, 0);
}

TEST_F(Ordering, AgingQuartersOnlyATableWhoseMaximumPassedTheLimit) {
  history(White, "a2a3") = 7;
  history(White, "b2b3") = 3;
  history(White, "c2c3") = 20001;
  // Set by hand, because the writes above bypass recordCutoff. The limit is 20000 and must be
  // exceeded: 20001 ages White's table, while exactly 20000 leaves Black's alone.
  h.historyMaxWhite = 20001;
  history(Black, "a7a6") = 7;
  history(Black, "b7b6") = 20000;
  h.historyMaxBlack = 20000;
  ageHistory(h);
  // Division by four drops the remainder: 7 becomes 1, 3 becomes 0, and 20001 becomes 5000. The
  // maximum shrinks with its table.
  EXPECT_EQ(history(White, "a2a3"), 1);
  EXPECT_EQ(history(White, "b2b3"), 0);
  EXPECT_EQ(history(White, "c2c3"), 5000);
  EXPECT_EQ(h.historyMaxWhite, 5000);
  EXPECT_EQ(history(Black, "a7a6"), 7);
  EXPECT_EQ(history(Black, "b7b6"), 20000);
  EXPECT_EQ(h.historyMaxBlack, 20000);

  clearHistory(h);
  // The combined value is zero only if both cells are, and the first cell left over ends the test.
  for (int i = 0; i < 64 * 64; ++i) ASSERT_EQ(h.historyWhite[i] | h.historyBlack[i], 0) << i;
  EXPECT_EQ(h.historyMaxWhite, 0);
  EXPECT_EQ(h.historyMaxBlack, 0);
}

}  // namespace

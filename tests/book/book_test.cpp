#include "book/book.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "board/makemove.h"
#include "notation/movetext.h"
#include "support/fixtures.h"

namespace {

// A book file of the test's own in a fresh folder; the game reached by a list
// of moves, as its text (the book's key) and on the board.
class BookTest : public testing::Test {
 protected:
  void SetUp() override {
    seedBookRandom(book, 12345);
    char pattern[] = "/tmp/kaisla-book-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    closeBook(book);
    std::remove((folder_ + "/book.txt").c_str());
    rmdir(folder_.c_str());
  }

  void writeBook(const std::string& text) {
    const std::string path = folder_ + "/book.txt";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    ASSERT_TRUE(openBook(book, path.c_str()));
  }

  // The game after `moves`, the book in use.
  void playGame(const std::string& moves) {
    setStartPosition(pos);
    movesPlayed.clear();
    std::istringstream in(moves);
    for (std::string text; in >> text;) {
      const MoveEntry e = matchLegalMove(pos, textToMove(text.c_str()).move, counters);
      EXPECT_NE(e.move, 0u) << text << " is not legal after " << movesPlayed;
      playMove(pos, e.move);
      movesPlayed += (movesPlayed.empty() ? "" : " ") + text;
    }
  }

  BookResult ask() { return bookMove(book, pos, movesPlayed.c_str(), counters); }

  // The book's replies over many consultations of the same game, by text.
  std::map<std::string, int> replies(const std::string& moves, int times) {
    playGame(moves);
    std::map<std::string, int> count;
    for (int i = 0; i < times; ++i) {
      const BookResult result = ask();
      EXPECT_NE(result.answer, BookAnswer::OutOfBook);
      ++count[moveText(result.entry.move)];
    }
    return count;
  }

  std::string folder_;
  Book book = {nullptr, 1, false, false};
  Position pos;
  std::string movesPlayed;
  MoveCounters counters = {0, 0, 1000, nullptr};
};

TEST_F(BookTest, ChoosesFromTheFirstBlockOfMatchingLines) {
  writeBook("e2e4 e7e5 g1f3\ne2e4 c7c5\nd2d4 d7d5\n");
  const auto afterE4 = replies("e2e4", 400);
  ASSERT_EQ(afterE4.size(), 2u);
  EXPECT_GT(afterE4.at("e7e5"), 150);
  EXPECT_GT(afterE4.at("c7c5"), 150);
  EXPECT_EQ(replies("d2d4", 20), (std::map<std::string, int>{{"d7d5", 20}}));
  EXPECT_EQ(replies("e2e4 e7e5", 20), (std::map<std::string, int>{{"g1f3", 20}}));
}

TEST_F(BookTest, LineAfterABreakInTheBlockIsNeverChosen) {
  writeBook("e2e4 e7e5\nd2d4 d7d5\ne2e4 c7c5\n");
  EXPECT_EQ(replies("e2e4", 100), (std::map<std::string, int>{{"e7e5", 100}}));
}

TEST_F(BookTest, ReplyIsCompletedFromTheBoard) {
  writeBook("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1\n");
  playGame("e2e4 e7e5 g1f3 b8c6 f1c4 g8f6");
  counters = {0, 0, 1000, nullptr};
  const BookResult result = ask();
  const MoveEntry e = result.entry;
  EXPECT_EQ(result.answer, BookAnswer::Move);
  EXPECT_EQ(moveText(e.move), "e1g1");
  EXPECT_EQ(movePiece(e.move), WKING);
  EXPECT_TRUE(e.move & CastleShort);
  EXPECT_EQ(counters.ply, 0);
  EXPECT_EQ(counters.node, 1u) << "the legality trial counts as a move made";
}

// Each of these leaves the book with nothing to say: the game is out of book.
TEST_F(BookTest, NothingToSayIsOutOfBook) {
  struct Case {
    const char* book;
    const char* game;
  };
  const Case cases[] = {
      {"e2e4 e7e5\n", "e2e4 e7e5"},       // the game has reached the end of the line
      {"e2e4 e7e5\n", "d2d4"},            // no line fits
      {"e2e4 e7e5\n", "e2e4 e7e5 g1f3"},  // the game goes past every line
      {"e2e4 e7e\n", "e2e4"},             // the next word is shorter than a move
      {"e2e4   \n", "e2e4"},              // only blanks follow
      {"d2d4 d7d5\ne2e4 e7e5", "e2e4"},   // the fitting line is the last and has no newline
      {"", "e2e4"},                       // an empty book
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("book \"") + c.book + "\" after " + c.game);
    writeBook(c.book);
    playGame(c.game);
    const BookResult result = ask();
    EXPECT_EQ(result.answer, BookAnswer::OutOfBook);
    EXPECT_EQ(result.entry.move, BlankEntry.move);
  }
}

TEST_F(BookTest, LastLineWithoutNewlineIsNotCountedInTheBlock) {
  writeBook("e2e4 e7e5\ne2e4 c7c5");
  EXPECT_EQ(replies("e2e4", 50), (std::map<std::string, int>{{"e7e5", 50}}));
  writeBook("e2e4 e7e5\ne2e4 c7c5\n");
  EXPECT_EQ(replies("e2e4", 50).size(), 2u);
}

// Lines are read in pieces of 259 characters, each taken as a line.
TEST_F(BookTest, LongLinesAreReadInPiecesOf259Characters) {
  writeBook("d2d4" + std::string(255, 'x') + "e2e4 c7c5\n");
  EXPECT_EQ(replies("e2e4", 5), (std::map<std::string, int>{{"c7c5", 5}}));

  // A game of exactly 259 characters matches a whole first piece, which ends
  // there: no reply (and nothing read past the piece).
  std::string shuffle;
  for (int i = 0; i < 13; ++i) shuffle += std::string(i ? " " : "") + "g1f3 g8f6 f3g1 f6g8";
  ASSERT_EQ(shuffle.size(), 259u);
  writeBook(shuffle + " e2e4\n");
  playGame(shuffle);
  EXPECT_EQ(ask().answer, BookAnswer::OutOfBook);
}

// The first move: e2e4, d2d4, c2c4 and g1f3 about 38, 37, 10 and 15 times in
// a hundred, without reading the file.
TEST_F(BookTest, FirstMoveFollowsTheWeightedTable) {
  closeBook(book);
  // Enough draws that moving a boundary of the table by one (a thousand
  // draws) lies far outside the tolerance.
  const auto count = replies("", 100000);
  ASSERT_EQ(count.size(), 4u);
  EXPECT_NEAR(count.at("e2e4"), 38000, 500);
  EXPECT_NEAR(count.at("d2d4"), 37000, 500);
  EXPECT_NEAR(count.at("c2c4"), 10000, 500);
  EXPECT_NEAR(count.at("g1f3"), 15000, 500);
  for (int i = 0; i < 100000; ++i) {
    const int r = bookRandom(book);
    ASSERT_GE(r, 0);
    ASSERT_LE(r, BookRandomMax);
  }
}

// A reply that is not a legal move is not played, and the book stays in use
// for the next turn.
TEST_F(BookTest, IllegalRepliesAreNoMoveAndKeepTheBook) {
  struct Case {
    const char* book;
    const char* game;
  };
  const Case cases[] = {
      {"e2e4 e7e5 e4e5\n", "e2e4 e7e5"},                      // a pawn onto a blocked square
      {"e2e4 e7e5 e3e4\n", "e2e4 e7e5"},                      // from an empty square
      {"e2e4 e7e5 e2e9\n", "e2e4 e7e5"},                      // not a move text
      {"e2e4 e7e5 g1f3xxxx\n", "e2e4 e7e5"},                  // eight characters
      {"e2e4 e7e5 e1g1\n", "e2e4 e7e5"},                      // castling through its own pieces
      {"e2e4 f7f6 d1h5 g8h6\n", "e2e4 f7f6 d1h5"},            // leaves the king in check
      {"d2d4 e7e5 e1d2 f8b4 d2e1\n", "d2d4 e7e5 e1d2 f8b4"},  // the king back along the checking line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("book \"") + c.book + "\" after " + c.game);
    writeBook(c.book);
    playGame(c.game);
    EXPECT_EQ(ask().answer, BookAnswer::NotLegal);
    EXPECT_EQ(counters.ply, 0);
  }
}

// The side to move could take the king (the opponent's last move was only
// pseudo-legal): even that capture is no book move.
TEST_F(BookTest, NoBookMoveWhenTheKingCanBeCaptured) {
  writeBook("e2e4 f7f6 d1h5 a7a6 h5e8\n");
  playGame("e2e4 f7f6 d1h5");
  playMove(pos, completeMove(pos, textToMove("a7a6")).move);
  movesPlayed += " a7a6";
  EXPECT_EQ(ask().answer, BookAnswer::NotLegal);
}

// A promotion is played as the generated queen promotion, whatever letter the
// book wrote; from a set-up position, since the board is what the reply is
// completed from.
TEST_F(BookTest, PromotionReplyBecomesTheQueenPromotion) {
  pos = positionFromFen("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  for (const char* text : {"a2a3 b7b8\n", "a2a3 b7b8q\n", "a2a3 b7b8n\n"}) {
    SCOPED_TRACE(text);
    writeBook(text);
    movesPlayed = "a2a3";
    const BookResult result = ask();
    const MoveEntry e = result.entry;
    EXPECT_EQ(result.answer, BookAnswer::Move);
    EXPECT_EQ(moveText(e.move), "b7b8");
    EXPECT_EQ(movePromotion(e.move), PromotionQueen);
    EXPECT_EQ(movePiece(e.move), WPAWN);
  }
}

}  // namespace

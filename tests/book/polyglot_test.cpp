/*
 * Writes a small Polyglot book from a table of positions, moves and weights, then checks what the
 * book code reads and plays from it. The fixture turns each row into a key, a packed move and a
 * weight, sorts the rows by key and opens the resulting file, so each test starts with the same
 * book and the same random seed. Tests refer to rows by their index in TinyBook, so reordering the
 * table changes what they ask. The last test compares an installed book's answers with its own
 * listed entries, if that book exists.
 */
#include "book/polyglot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "book/book.h"
#include "notation/movetext.h"
#include "support/fixtures.h"

namespace {

// A Polyglot move field from a coordinate text (castling as the format
// writes it, the king taking its rook).
std::uint16_t polyglotMove(const std::string& text) {
  // The digits would give negative files in the arithmetic below, so the empty move is handled
  // first.
  if (text == "0000") return 0;
  const int fromFile = text[0] - 'a', fromRow = text[1] - '1', toFile = text[2] - 'a', toRow = text[3] - '1';
  // The leading blank makes the index the promotion code: n is 1, b 2, r 3 and q 4, with 0 left
  // for no promotion.
  const int promotion = text.size() > 4 ? static_cast<int>(std::string(" nbrq").find(text[4])) : 0;
  // Each coordinate takes three bits. For e2e4 that is 4 for the file and 3 << 3 = 24 for the row
  // of the target, then 4 << 6 = 256 and 1 << 9 = 512 for the origin, 796 together.
  return static_cast<std::uint16_t>(toFile | toRow << 3 | fromFile << 6 | fromRow << 9 | promotion << 12);
}

struct Row {
  const char* fen;
  const char* move;
  int weight;
};

// The hand-made book, written sorted by key as the format wants.
const Row TinyBook[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", 3},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "d2d4", 1},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", 0},   // never played
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "0000", 50},  // the empty move, ignored
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", 1},                       // short castling
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8a8", 1},                       // long castling
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", 1},                            // an under-promotion
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1e3", 1},                              // no legal move
};

class PolyglotBook : public testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::pair<Key, std::uint16_t>> entries;
    std::vector<int> weights;
    for (const Row& row : TinyBook) entries.push_back({polyglotKey(positionFromFen(row.fen)), polyglotMove(row.move)});
    // Indexes are sorted instead of the entries, so that i still finds the weight of the same row
    // in TinyBook.
    std::vector<int> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Equal keys keep their table order, and the four rows of the start position end up next to
    // each other.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return entries[a].first < entries[b].first; });
    // The process id keeps test processes that run at the same time from sharing a file.
    path_ = std::filesystem::temp_directory_path() / ("kaisla-tiny-" + std::to_string(getpid()) + ".bin");
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (int i : order) {
      unsigned char bytes[PolyglotEntrySize] = {};
      // Numbers are stored with the high byte first: byte 0 takes the key shifted by 56, byte 7
      // the key shifted by 0. The move and the weight follow the same order.
      for (int b = 0; b < 8; ++b) bytes[b] = static_cast<unsigned char>(entries[i].first >> (56 - 8 * b));
      bytes[8] = static_cast<unsigned char>(entries[i].second >> 8);
      bytes[9] = static_cast<unsigned char>(entries[i].second);
      bytes[10] = static_cast<unsigned char>(TinyBook[i].weight >> 8);
      bytes[11] = static_cast<unsigned char>(TinyBook[i].weight);
      std::fwrite(bytes, 1, sizeof bytes, file);
    }
    // Closing flushes the buffered entries, which must be in the file before openBook reads it.
    std::fclose(file);
    ASSERT_TRUE(openBook(book, path_.c_str()));
    seedBookRandom(book, 99);
  }
  void TearDown() override {
    closeBook(book);
    std::filesystem::remove(path_);
  }

  // The book's answer in a position (a Polyglot book needs no game text).
  BookResult ask(const char* fen) { return bookMove(book, positionFromFen(fen), "", counters); }
  MoveEntry answer(const char* fen) { return ask(fen).entry; }

  std::filesystem::path path_;
  Book book = {nullptr, 1, false, false};
  MoveCounters counters = {0, 0, 1000, nullptr};
};

TEST_F(PolyglotBook, ReadsTheEntriesOfAKey) {
  EXPECT_TRUE(book.polyglot);
  PolyglotEntry entries[MaxBookEntries];
  const Position start = positionFromFen(TinyBook[0].fen);
  const int count = readPolyglotEntries(book.file, polyglotKey(start), entries, MaxBookEntries);
  // Reading filters nothing: the entry of weight 0 and the empty move count too. The empty move
  // drops out below, where polyglotMoveText gives no text for it, leaving three texts.
  ASSERT_EQ(count, 4);
  std::set<std::string> texts;
  for (int i = 0; i < count; ++i) {
    char text[LongMoveTextSize];
    if (polyglotMoveText(start, entries[i].move, text)) texts.insert(text);
  }
  EXPECT_EQ(texts, (std::set<std::string>{"e2e4", "d2d4", "g1f3"}));
  EXPECT_EQ(readPolyglotEntries(book.file, 12345, entries, MaxBookEntries), 0);
}

TEST_F(PolyglotBook, ChoosesByWeightAndNeverAWeightOfZero) {
  std::map<std::string, int> count;
  for (int i = 0; i < 2000; ++i) {
    const BookResult result = ask(TinyBook[0].fen);
    EXPECT_EQ(result.answer, BookAnswer::Move);
    ++count[moveText(result.entry.move)];
  }
  // The size is checked before the lookups below, since operator[] would add a missing move to the
  // map.
  EXPECT_EQ(count.size(), 2u) << "only e2e4 and d2d4";
  // Weights 3 and 1 share 2000 draws as 1500 and 500. The standard deviation is about 19, so a
  // tolerance of 100 leaves ample room. If the empty move's 50 counted, it would take most draws.
  EXPECT_NEAR(count["e2e4"], 1500, 100);
  EXPECT_NEAR(count["d2d4"], 500, 100);
}

TEST_F(PolyglotBook, CastlingIsTheKingTakingItsRook) {
  const MoveEntry shortCastle = answer(TinyBook[4].fen);
  // The book's e1h1 comes back as the king's real step to g1, with the castling flag set.
  EXPECT_EQ(moveText(shortCastle.move), "e1g1");
  EXPECT_TRUE(shortCastle.move & CastleShort);
  const MoveEntry longCastle = answer(TinyBook[5].fen);
  EXPECT_EQ(moveText(longCastle.move), "e8c8");
  EXPECT_TRUE(longCastle.move & CastleLong);
}

TEST_F(PolyglotBook, UnderPromotionsAsTheFrontEndCanAnnounceThem) {
  EXPECT_EQ(movePromotion(answer(TinyBook[6].fen).move), PromotionQueen) << "protocol 1 announces no letter";
  // The same a7a8n entry is asked again; this flag alone turns the queen into the knight.
  book.namedPromotions = true;
  EXPECT_EQ(movePromotion(answer(TinyBook[6].fen).move), PromotionKnight);
}

TEST_F(PolyglotBook, AnIllegalEntryIsNotPlayedAndAnUnknownPositionEndsTheBook) {
  // The king cannot go from e1 to e3, yet the key is in the book, so the answer differs from that
  // for an unknown position.
  EXPECT_EQ(ask(TinyBook[7].fen).answer, BookAnswer::NotLegal) << "the search plays this move; the book stays";
  EXPECT_EQ(ask("4k3/8/8/8/8/8/8/3K4 w - - 0 1").answer, BookAnswer::OutOfBook);
}

TEST_F(PolyglotBook, ATextBookIsNoPolyglotBook) {
  std::FILE* text = std::tmpfile();
  std::fputs("e2e4 e7e5 g1f3\ne2e4 c7c5\n", text);
  EXPECT_FALSE(looksLikePolyglot(text));
  std::fclose(text);
}

// The Debian package gnuchess-book installs a real book in this format: the
// first moves the engine takes from it are moves the book lists.
TEST(DebianPolyglotBook, FirstMovesAreListedMoves) {
  const char* path = "/usr/share/games/gnuchess/book.bin";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path << " (Debian package gnuchess-book)";
  Book book = {nullptr, 1, false, true};
  ASSERT_TRUE(openBook(book, path));
  ASSERT_TRUE(book.polyglot);
  seedBookRandom(book, 2024);
  MoveCounters counters = {0, 0, 1000, nullptr};
  for (int gameNumber = 0; gameNumber < 20; ++gameNumber) {
    Position pos;
    setStartPosition(pos);
    for (int ply = 0; ply < 8; ++ply) {
      PolyglotEntry entries[MaxBookEntries];
      // The entries are read directly, apart from bookMove, to give an independent list to compare
      // with.
      const int count = readPolyglotEntries(book.file, polyglotKey(pos), entries, MaxBookEntries);
      std::set<std::string> listed;
      for (int i = 0; i < count; ++i) {
        char text[LongMoveTextSize];
        // Entries of weight 0 are left out because bookMove must not choose them.
        if (entries[i].weight && polyglotMoveText(pos, entries[i].move, text)) listed.insert(text);
      }
      const BookResult result = bookMove(book, pos, "", counters);
      if (result.answer == BookAnswer::OutOfBook) {
        EXPECT_TRUE(listed.empty()) << "the book listed moves but gave none";
        break;
      }
      const MoveEntry e = result.entry;
      ASSERT_NE(e.move, 0u) << "game " << gameNumber << " ply " << ply;
      char text[LongMoveTextSize];
      moveToLongText(text, e.move);
      EXPECT_TRUE(listed.count(text)) << text << " is not listed in game " << gameNumber << " ply " << ply;
      // Playing the answer makes the next ply look up the position it leads to, up to eight plies
      // or the end of the book.
      playMove(pos, e.move);
    }
  }
  closeBook(book);
}

}  // namespace

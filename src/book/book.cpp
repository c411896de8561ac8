#include "book/book.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "board/zobrist.h"
#include "book/polyglot.h"
#include "movegen/generate.h"
#include "notation/movetext.h"
#include "rules/legality.h"

namespace {

// The first move of a game: the move of the first row whose percentile bound
// is not below a random percentile 0 to 100.
struct FirstMove {
  int upToPercentile;
  const char* text;
};
constexpr FirstMove FirstMoves[] = {{37, "e2e4"}, {74, "d2d4"}, {84, "c2c4"}, {100, "g1f3"}};

// The next piece of a line into `line`. False at the end of the file, and
// also for a last line without a newline, which is never used.
bool readBookLine(std::FILE* file, char* line) {
  if (!std::fgets(line, BookLineSize, file)) return false;
  if (std::strchr(line, '\n')) return true;
  const int next = std::getc(file);
  if (next == EOF) return false;
  std::ungetc(next, file);
  return true;  // a longer line goes on in the next piece
}

constexpr BookResult OutOfBook = {BookAnswer::OutOfBook, BlankEntry};

// A move the book names, as the position's legal generated move.
BookResult legalBookMove(const Position& pos, Move named, MoveCounters& counters) {
  const MoveEntry matched = matchLegalMove(pos, named, counters);
  if (matched.move == NoMove) return {BookAnswer::NotLegal, BlankEntry};
  return {BookAnswer::Move, matched};
}

}  // namespace

bool openBook(Book& book, const char* path) {
  closeBook(book);
  book.file = std::fopen(path, "r");
  book.polyglot = looksLikePolyglot(book.file);
  return book.file != nullptr;
}

void closeBook(Book& book) {
  if (book.file) std::fclose(book.file);
  book.file = nullptr;
}

// The classic 15-bit linear congruential generator: the C library's rand()
// reaches 2^31 - 1 here, and the first-move table needs 0 to 32767.
void seedBookRandom(Book& book, unsigned seed) { book.randomState = seed; }

int bookRandom(Book& book) {
  book.randomState = book.randomState * 1103515245u + 12345u;
  return static_cast<int>(book.randomState / 65536u % 32768u);
}

MoveEntry matchLegalMove(const Position& pos, Move move, MoveCounters& counters) {
  const MoveEntry none = {NoMove, 0};
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  if (generated.kingCaptureFound) return none;
  for (const MoveEntry* e = list; e < generated.end; ++e)
    if (sameMove(e->move, move)) return isLegalMove(pos, e->move, counters) ? *e : none;
  return none;
}

namespace {

// A weighted choice among the entries of the position's key.
BookResult polyglotBookMove(Book& book, const Position& pos, MoveCounters& counters) {
  PolyglotEntry entries[MaxBookEntries];
  const int count = readPolyglotEntries(book.file, polyglotKey(pos), entries, MaxBookEntries);
  // An empty move (a1a1) or a weight of zero is never played.
  auto weightOf = [](const PolyglotEntry& e) { return e.move != 0 ? static_cast<long>(e.weight) : 0L; };
  long total = 0;
  for (int i = 0; i < count; ++i) total += weightOf(entries[i]);
  if (total == 0) return OutOfBook;
  long pick = (static_cast<long>(bookRandom(book)) * (BookRandomMax + 1) + bookRandom(book)) % total;
  int chosen = 0;
  while (pick >= weightOf(entries[chosen])) pick -= weightOf(entries[chosen++]);
  char text[LongMoveTextSize];
  if (!polyglotMoveText(pos, entries[chosen].move, text)) return {BookAnswer::NotLegal, BlankEntry};
  const Move named = textToMove(text).move;
  BookResult result = legalBookMove(pos, named, counters);
  if (result.answer == BookAnswer::Move && book.namedPromotions)
    result.entry.move = withNamedPromotion(result.entry.move, named);
  return result;
}

int listPolyglotReplies(Book& book, const Position& pos, BookReply* replies, int capacity) {
  PolyglotEntry entries[MaxBookEntries];
  const int count = readPolyglotEntries(book.file, polyglotKey(pos), entries, MaxBookEntries);
  long total = 0;
  for (int i = 0; i < count; ++i) total += entries[i].weight;
  int listed = 0;
  for (int i = 0; i < count && listed < capacity; ++i) {
    char text[LongMoveTextSize];
    if (!polyglotMoveText(pos, entries[i].move, text)) continue;
    std::snprintf(replies[listed].text, sizeof replies[listed].text, "%s", text);
    replies[listed++].percent = total ? static_cast<int>(entries[i].weight * 100 / total) : 0;
  }
  return listed;
}

}  // namespace

int listBookReplies(Book& book, const Position& pos, const char* movesPlayed, BookReply* replies, int capacity) {
  if (book.file && book.polyglot) return listPolyglotReplies(book, pos, replies, capacity);
  int count = 0;
  if (movesPlayed[0] == '\0') {
    int below = -1;
    for (const FirstMove& first : FirstMoves) {
      if (count < capacity) {
        std::snprintf(replies[count].text, sizeof replies[count].text, "%s", first.text);
        replies[count++].percent = first.upToPercentile - below;
      }
      below = first.upToPercentile;
    }
    return count;
  }
  if (!book.file) return 0;
  const std::size_t length = std::strlen(movesPlayed);
  std::rewind(book.file);
  char line[BookLineSize];
  bool inBlock = false;
  int lines = 0, counts[64] = {};
  while (readBookLine(book.file, line)) {
    const bool matches = std::strncmp(line, movesPlayed, length) == 0;
    if (!matches && inBlock) break;
    if (!matches) continue;
    inBlock = true;
    ++lines;
    if (std::strlen(line) <= length + 1) continue;
    char word[8];
    if (std::sscanf(line + length + 1, "%7s", word) != 1 || std::strlen(word) < 4) continue;
    int i = 0;
    while (i < count && std::strcmp(replies[i].text, word) != 0) ++i;
    if (i == count && count < capacity && count < 64) std::snprintf(replies[count++].text, sizeof word, "%s", word);
    if (i < count) ++counts[i];
  }
  for (int i = 0; i < count; ++i) replies[i].percent = lines ? counts[i] * 100 / lines : 0;
  return count;
}

BookResult bookMove(Book& book, const Position& pos, const char* movesPlayed, MoveCounters& counters) {
  if (book.file && book.polyglot) return polyglotBookMove(book, pos, counters);

  // Step 1. The first move of a game: a fixed weighted choice.
  if (movesPlayed[0] == '\0') {
    const int x = bookRandom(book) * 100 / BookRandomMax;
    const FirstMove* choice = FirstMoves;
    while (x > choice->upToPercentile) ++choice;
    return legalBookMove(pos, textToMove(choice->text).move, counters);
  }
  if (!book.file) return OutOfBook;
  std::FILE* const file = book.file;

  // Step 2. The first line that begins with the game so far, from the top.
  const std::size_t length = std::strlen(movesPlayed);
  auto beginsWithGame = [&](const char* line) { return std::strncmp(line, movesPlayed, length) == 0; };
  std::rewind(file);
  char line[BookLineSize];
  long blockStart;
  do {
    blockStart = std::ftell(file);
    if (!readBookLine(file, line)) return OutOfBook;
  } while (!beginsWithGame(line));

  // Step 3. The block of consecutive matching lines, and one of them.
  char chosen[BookLineSize];
  std::strcpy(chosen, line);
  long blockSize = 1;
  while (readBookLine(file, line) && beginsWithGame(line)) ++blockSize;
  if (blockSize > 1) {
    long k = static_cast<long>(static_cast<long long>(bookRandom(book)) * blockSize / BookRandomMax);
    if (k > blockSize - 1) k = blockSize - 1;
    if (std::fseek(file, blockStart, SEEK_SET) != 0) return OutOfBook;
    for (long i = 0; i <= k; ++i)
      if (!readBookLine(file, chosen)) return OutOfBook;
  }

  // Step 4. The reply: the first word from the second character after the
  // matched text on. A piece that ends within the match has none (and its
  // terminating zero may be the last byte of the buffer).
  if (std::strlen(chosen) <= length + 1) return OutOfBook;
  const char* word = chosen + length + 1;
  while (*word && std::isspace(static_cast<unsigned char>(*word))) ++word;
  std::size_t wordLength = 0;
  while (word[wordLength] && !std::isspace(static_cast<unsigned char>(word[wordLength]))) ++wordLength;
  if (wordLength < 4) return OutOfBook;
  char reply[BookLineSize];
  std::memcpy(reply, word, wordLength);
  reply[wordLength] = '\0';

  // Step 5. Only a legal move is played; otherwise the search plays this turn.
  return legalBookMove(pos, textToMove(reply).move, counters);
}

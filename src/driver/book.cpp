#include "driver/book.h"

#include <cctype>
#include <cstring>

#include "board/attacks.h"
#include "board/makemove.h"
#include "driver/game.h"
#include "driver/notation.h"
#include "movegen/generate.h"
#include "search/state.h"

std::FILE* bookFile = nullptr;

namespace {

unsigned randomState = 1;
MoveList bookList;  // the legality trial's generated moves

// The next piece of a line into `line`. False at the end of the file, and
// also for a last line without a newline, which is never used.
bool readBookLine(char* line) {
  if (!std::fgets(line, BookLineSize, bookFile)) return false;
  if (std::strchr(line, '\n')) return true;
  const int next = std::getc(bookFile);
  if (next == EOF) return false;
  std::ungetc(next, bookFile);
  return true;  // a longer line goes on in the next piece
}

bool beginsWithGame(const char* line, std::size_t length) {
  return std::strncmp(line, movesPlayed, length) == 0;
}

MoveEntry switchBookOff() {
  useBook = false;
  return BlankEntry;
}

}  // namespace

bool openBook(const char* path) {
  closeBook();
  bookFile = std::fopen(path, "r");
  return bookFile != nullptr;
}

void closeBook() {
  if (bookFile) std::fclose(bookFile);
  bookFile = nullptr;
}

// The classic 15-bit linear congruential generator: the C library's rand()
// reaches 2^31 - 1 here, and the first-move table needs 0 to 32767.
void seedBookRandom(unsigned seed) { randomState = seed; }

int bookRandom() {
  randomState = randomState * 1103515245u + 12345u;
  return static_cast<int>(randomState / 65536u % 32768u);
}

MoveEntry matchLegalMove(const Position& pos, Move move) {
  const MoveEntry none = {0, 0};
  const MoveEntry* end = generateMoves(pos, bookList);
  if (kingCaptureFound) return none;
  for (const MoveEntry* e = bookList; e < end; ++e) {
    if (!sameMove(e->move, move)) continue;
    Position child = pos;
    makeMove(child, e->move);
    --ply;
    return inCheck(child, pos.sideToMove) ? none : *e;
  }
  return none;
}

MoveEntry bookMove(const Position& pos) {
  // Step 1. The first move of a game: a fixed weighted choice.
  if (movesPlayed[0] == '\0') {
    const int x = bookRandom() * 100 / BookRandomMax;
    const char* text = x <= 37 ? "e2e4" : x <= 74 ? "d2d4" : x <= 84 ? "c2c4" : "g1f3";
    return matchLegalMove(pos, textToMove(text).move);
  }
  if (!bookFile) return switchBookOff();

  // Step 2. The first line that begins with the game so far, from the top.
  const std::size_t length = std::strlen(movesPlayed);
  std::rewind(bookFile);
  char line[BookLineSize];
  long blockStart;
  do {
    blockStart = std::ftell(bookFile);
    if (!readBookLine(line)) return switchBookOff();
  } while (!beginsWithGame(line, length));

  // Step 3. The block of consecutive matching lines, and one of them.
  char chosen[BookLineSize];
  std::strcpy(chosen, line);
  long blockSize = 1;
  while (readBookLine(line) && beginsWithGame(line, length)) ++blockSize;
  if (blockSize > 1) {
    long k = static_cast<long>(static_cast<long long>(bookRandom()) * blockSize / BookRandomMax);
    if (k > blockSize - 1) k = blockSize - 1;
    if (std::fseek(bookFile, blockStart, SEEK_SET) != 0) return switchBookOff();
    for (long i = 0; i <= k; ++i)
      if (!readBookLine(chosen)) return switchBookOff();
  }

  // Step 4. The reply: the first word from the second character after the
  // matched text on. A piece that ends within the match has none (and its
  // terminating zero may be the last byte of the buffer).
  if (std::strlen(chosen) <= length + 1) return switchBookOff();
  const char* word = chosen + length + 1;
  while (*word && std::isspace(static_cast<unsigned char>(*word))) ++word;
  std::size_t wordLength = 0;
  while (word[wordLength] && !std::isspace(static_cast<unsigned char>(word[wordLength]))) ++wordLength;
  if (wordLength < 4) return switchBookOff();
  char reply[BookLineSize];
  std::memcpy(reply, word, wordLength);
  reply[wordLength] = '\0';

  // Step 5. Only a legal move is played; otherwise the search plays this turn.
  return matchLegalMove(pos, textToMove(reply).move);
}

#include "driver/book.h"

#include "driver/game.h"

std::FILE* bookFile = nullptr;

bool openBook(const char* path) {
  closeBook();
  bookFile = std::fopen(path, "r");
  return bookFile != nullptr;
}

void closeBook() {
  if (bookFile) std::fclose(bookFile);
  bookFile = nullptr;
}

void seedBookRandom(unsigned) {}
int bookRandom() { return 0; }

MoveEntry bookMove(const Position&) {
  useBook = false;
  return BlankEntry;
}

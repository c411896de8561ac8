// kaisla-polyglot BOOK [FEN]: the entries a Polyglot opening book holds for a
// position (the start position by default), heaviest first, with the share
// of each in the book's choice. Exit status 0 when the book knows the
// position, 1 when it does not, 2 when the book or the FEN cannot be read.

#include "book/polyglot.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "board/tables.h"
#include "board/zobrist.h"
#include "notation/fen.h"
#include "notation/movetext.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: kaisla-polyglot BOOK [FEN]\n");
    return 2;
  }
  buildTables();
  Position pos;
  std::string error;
  if (argc == 3 ? !parseFen(argv[2], pos, error) : (setStartPosition(pos), false)) {
    std::fprintf(stderr, "kaisla-polyglot: malformed FEN: %s\n", error.c_str());
    return 2;
  }
  std::FILE* book = std::fopen(argv[1], "rb");
  if (!book || !looksLikePolyglot(book)) {
    std::fprintf(stderr, "kaisla-polyglot: %s is no Polyglot book\n", argv[1]);
    if (book) std::fclose(book);
    return 2;
  }
  const Key key = polyglotKey(pos);
  PolyglotEntry entries[MaxBookEntries];
  const int count = readPolyglotEntries(book, key, entries, MaxBookEntries);
  std::fclose(book);
  std::stable_sort(entries, entries + count,
                   [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.weight > b.weight; });
  long total = 0;
  for (int i = 0; i < count; ++i) total += entries[i].weight;

  std::printf("key %016" PRIx64 ": %d entr%s\n", key, count, count == 1 ? "y" : "ies");
  for (int i = 0; i < count; ++i) {
    char text[LongMoveTextSize];
    if (!polyglotMoveText(pos, entries[i].move, text)) std::snprintf(text, sizeof text, "0000");
    std::printf("%-6s weight %5u  %5.1f%%  learn %" PRIu32 "\n", text, entries[i].weight,
                total ? 100.0 * entries[i].weight / total : 0.0, entries[i].learn);
  }
  return count > 0 ? 0 : 1;
}

/*
 * Finds a position's entries in a sorted Polyglot file and turns their packed moves into
 * coordinate text. Entries are read from disk one at a time, each after its own seek, so the
 * lookup does not depend on where the file position was left, but it does move it. A failed seek
 * or read counts as nothing found.
 */
#include "book/polyglot.h"

namespace {

std::uint64_t bigEndian(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  // The first byte ends up highest: bytes 01 02 give 1 * 256 + 2 = 258.
  for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
  return value;
}

bool readEntry(std::FILE* file, long index, PolyglotEntry& entry) {
  unsigned char bytes[PolyglotEntrySize];
  if (std::fseek(file, index * PolyglotEntrySize, SEEK_SET) != 0) return false;
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
  entry.key = bigEndian(bytes, 8);
  entry.move = static_cast<std::uint16_t>(bigEndian(bytes + 8, 2));
  entry.weight = static_cast<std::uint16_t>(bigEndian(bytes + 10, 2));
  entry.learn = static_cast<std::uint32_t>(bigEndian(bytes + 12, 4));
  return true;
}

long entryCount(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  // The division drops an incomplete entry at the end, and a failed ftell (-1) counts as an empty
  // file.
  return size > 0 ? size / PolyglotEntrySize : 0;
}

}  // namespace

bool looksLikePolyglot(std::FILE* file) {
  if (!file) return false;
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  // The file is left at its start from here on, whatever the answer.
  std::rewind(file);
  if (size <= 0 || size % PolyglotEntrySize != 0) return false;
  unsigned char bytes[PolyglotEntrySize];
  const bool read = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
  std::rewind(file);
  if (!read) return false;
  // A text book begins with printable characters; keys and move fields are
  // all but sure to hold a byte that no text has.
  for (const unsigned char byte : bytes)
    if (byte < 0x09 || (byte > 0x0D && byte < 0x20) || byte > 0x7E) return true;
  return false;
}

int readPolyglotEntries(std::FILE* file, Key key, PolyglotEntry* entries, int capacity) {
  // The first entry whose key is not below `key`.
  long low = 0, high = entryCount(file);
  PolyglotEntry entry;
  // Entries before low have smaller keys, those from high on do not. For keys 10, 20, 20, 30 and
  // key 20, middle is 2, 1, then 0, and low ends at 1, the first 20.
  while (low < high) {
    const long middle = low + (high - low) / 2;
    if (!readEntry(file, middle, entry)) return 0;
    if (entry.key < key)
      low = middle + 1;
    else
      high = middle;
  }
  int count = 0;
  // If every key is smaller, low is the entry count and the first read fails, giving 0.
  for (long index = low; count < capacity && readEntry(file, index, entry) && entry.key == key; ++index)
    entries[count++] = entry;
  return count;
}

bool polyglotMoveText(const Position& pos, std::uint16_t move, char* text) {
  if (move == 0) return false;
  // Example: 796 = 4 + 3 * 8 + 4 * 64 + 1 * 512 is to file 4, row 3, from file 4, row 1: e2e4.
  const int toFile = move & 7, toRow = (move >> 3) & 7, fromFile = (move >> 6) & 7, fromRow = (move >> 9) & 7;
  const int promotion = (move >> 12) & 7;
  int to = toRow * 8 + toFile;
  const int from = fromRow * 8 + fromFile;
  // Castling is written as the king taking its own rook, as Chess960 writes
  // it too; standard chess has it as the king's move.
  const int piece = pos.board[from];
  // The piece must be a king, since a rook or queen may really go from e1 to h1.
  if (pos.variant == Variant::Standard && ((piece == WKING && from == E1 && (to == H1 || to == A1)) ||
                                           (piece == BKING && from == E8 && (to == H8 || to == A8))))
    to = to == H1 ? G1 : to == A1 ? C1 : to == H8 ? G8 : C8;
  text[0] = static_cast<char>('a' + fileOf(from));
  text[1] = static_cast<char>('1' + rankOf(from));
  text[2] = static_cast<char>('a' + fileOf(to));
  text[3] = static_cast<char>('1' + rankOf(to));
  static constexpr char Letters[] = " nbrq";
  // Values 1 to 4 pick n, b, r, q; any other ends the text after four characters. The caller's
  // buffer needs six.
  text[4] = promotion >= 1 && promotion <= 4 ? Letters[promotion] : '\0';
  text[5] = '\0';
  return true;
}

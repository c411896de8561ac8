// kaisla-book-check [book.txt]: reads an opening book and reports, with line
// numbers, everything that keeps a line from being played as written:
//   - a line the reader cuts into pieces (more than 259 characters with its newline),
//   - text other than four-character coordinate moves between single blanks,
//   - a move that is not legal in the position the line has reached,
//   - a last line without a newline (the reader never uses it),
//   - a line some move of which is never chosen: the reader takes only the first
//     block of consecutive lines that begin with the game so far, so a line
//     whose beginning an earlier, non-adjacent line shares is cut off there.
// Exit status 0 when the book is clean, 1 when it found problems, 2 when the
// file cannot be read.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "board/makemove.h"
#include "board/tables.h"
#include "book/book.h"
#include "notation/movetext.h"

namespace {

constexpr std::size_t MoveTextLength = 4;

struct BookLine {
  std::string text;                // without its newline
  std::vector<std::string> moves;  // filled when the text is well formed
  bool wellFormed = false;
};

// Problems found, by line index, printed in line order at the end.
std::vector<std::pair<std::size_t, std::string>> problems;

void report(std::size_t index, const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  problems.emplace_back(index, message);
}

bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

// A word as it can be printed: bytes outside plain ASCII as \xNN.
std::string printable(const std::string& word) {
  std::string text;
  for (const char c : word) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

// Moves between single blanks, nothing else: the key the reader compares with
// is written exactly so (four characters a move, a promotion without its letter).
void checkForm(std::size_t index, BookLine& line) {
  const std::string& text = line.text;
  if (text.empty()) return report(index, "empty line");
  const std::size_t carriageReturn = text.find('\r');
  if (carriageReturn != std::string::npos)
    return report(index, "carriage return at column %zu: lines must end with a plain newline", carriageReturn + 1);
  std::size_t start = 0;
  for (int number = 1;; ++number) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (word.empty())
      return report(index, "column %zu: moves must be separated by single blanks, with none at either end", start + 1);
    if (word.size() != MoveTextLength || !isFile(word[0]) || !isRank(word[1]) || !isFile(word[2]) || !isRank(word[3]))
      return report(index, "move %d \"%s\" is not a four-character coordinate move", number, printable(word).c_str());
    line.moves.push_back(word);
    if (end == text.size()) break;
    start = end + 1;
    if (start == text.size())
      return report(index, "column %zu: moves must be separated by single blanks, with none at either end", end + 1);
  }
  line.wellFormed = true;
}

// Replays the line from the start position with the engine's own legality test.
void checkLegality(std::size_t index, const BookLine& line) {
  Position pos;
  setStartPosition(pos);
  MoveCounters counters = {};
  for (std::size_t i = 0; i < line.moves.size(); ++i) {
    const MoveEntry e = matchLegalMove(pos, textToMove(line.moves[i].c_str()).move, counters);
    if (e.move == 0)
      return report(index, "move %zu \"%s\" is not legal in the position reached", i + 1, line.moves[i].c_str());
    playMove(pos, e.move);
  }
}

bool beginsWith(const std::string& text, const std::string& key) { return text.compare(0, key.size(), key) == 0; }

// After the first j moves of a line, the line offers move j + 1 only if it lies
// in the first block of consecutive lines that begin with those moves.
void checkReachable(std::size_t index, const std::vector<BookLine>& lines) {
  const BookLine& line = lines[index];
  for (std::size_t j = 1; j < line.moves.size(); ++j) {
    const std::string key = line.text.substr(0, j * (MoveTextLength + 1) - 1);
    std::size_t first = 0;
    while (!beginsWith(lines[first].text, key)) ++first;
    for (std::size_t k = first + 1; k < index; ++k) {
      if (beginsWith(lines[k].text, key)) continue;
      if (k == first + 1)
        return report(
            index, "never chosen after \"%s\": the first block of lines beginning with those moves is line %zu alone",
            key.c_str(), first + 1);
      return report(index,
                    "never chosen after \"%s\": the first block of lines beginning with those moves is lines %zu-%zu",
                    key.c_str(), first + 1, k);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: kaisla-book-check [book.txt]\n");
    return 2;
  }
  const char* bookPath = argc == 2 ? argv[1] : "book.txt";
  std::FILE* file = std::fopen(bookPath, "rb");
  if (!file) {
    std::fprintf(stderr, "kaisla-book-check: cannot read %s\n", bookPath);
    return 2;
  }
  std::string content;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  const bool readFailed = std::ferror(file);
  std::fclose(file);
  if (readFailed) {
    std::fprintf(stderr, "kaisla-book-check: cannot read %s\n", bookPath);
    return 2;
  }
  buildTables();

  std::vector<BookLine> lines;
  for (std::size_t start = 0; start < content.size();) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    lines.push_back({content.substr(start, end - start), {}, false});
    start = end + 1;
  }
  const bool lastUnterminated = !content.empty() && content.back() != '\n';

  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool terminated = i + 1 < lines.size() || !lastUnterminated;
    const std::size_t pieceLength = lines[i].text.size() + (terminated ? 1 : 0);
    if (pieceLength > BookLineSize - 1)
      report(i, "%zu characters%s: the reader takes at most %d at a time and cuts the line into pieces", pieceLength,
             terminated ? " with its newline" : "", BookLineSize - 1);
    checkForm(i, lines[i]);
    if (lines[i].wellFormed) checkLegality(i, lines[i]);
  }
  if (lastUnterminated) report(lines.size() - 1, "the last line has no newline: the reader never uses it");

  // The unterminated last line takes no part in any block.
  const std::size_t lineCount = lines.size();
  if (lastUnterminated) lines.pop_back();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].wellFormed) checkReachable(i, lines);

  std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [index, message] : problems) std::printf("%s:%zu: %s\n", bookPath, index + 1, message.c_str());
  if (problems.empty())
    std::printf("%s: %zu lines, no problems\n", bookPath, lineCount);
  else
    std::printf("%s: %zu lines, %zu problem%s\n", bookPath, lineCount, problems.size(),
                problems.size() == 1 ? "" : "s");
  return problems.empty() ? 0 : 1;
}

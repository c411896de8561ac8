/*
 * Fills the function tables that front ends read their lines through. In the threaded source, one
 * thread pushes lines into a ring while the engine's thread removes them; a single mutex guards
 * the ring, and one condition variable signals both a new line and a freed slot. The script
 * sources share no data between threads: they walk an array of lines by index and mark those
 * handed out, so a line can be taken early without moving the others. The file script forwards to
 * the same functions after loading its text.
 */
#include "protocol/linesource.h"

#include <cstring>

namespace {

// Drops the end of line; true when `text` held a whole line.
bool trimEnd(char* text) {
  std::size_t length = std::strlen(text);
  const bool whole = length > 0 && text[length - 1] == '\n';
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = '\0';
  return whole;
}

// One line of the file into `line`; false at the end of the file.
bool readOneLine(std::FILE* file, Line& line) {
  // One slot is left for the terminator, so a single call stores at most MaxLineLength characters.
  if (!std::fgets(line.text, sizeof line.text, file)) return false;
  line.cut = false;
  // A last line with no newline ends at the end of the file and still counts as complete, not cut.
  if (trimEnd(line.text) || std::feof(file)) return true;
  // Longer than the buffer: the rest is read and dropped.
  line.cut = true;
  char rest[256];
  while (std::fgets(rest, sizeof rest, file))
    if (std::strchr(rest, '\n')) break;
  return true;
}

void readerLoop(InputReader& reader) {
  Line line;
  for (;;) {
    // Reading happens before the lock is taken; a read that blocks on a silent GUI would otherwise
    // stop the engine from looking at the ring.
    const bool read = readOneLine(reader.file, line);
    std::unique_lock<std::mutex> lock(reader.mutex);
    if (!read) break;
    // With the ring full the thread sleeps here, the mutex released, until readerNext or
    // readerTake frees a slot.
    reader.changed.wait(lock, [&] { return reader.count < InputReader::Capacity; });
    reader.ring[(reader.first + reader.count) % InputReader::Capacity] = line;
    ++reader.count;
    reader.changed.notify_all();
    // The thread must not start another read after "quit", because that could block and stopReader
    // would then wait for it.
    if (std::strcmp(line.text, "quit") == 0) break;
  }
  // Leaving the loop has released its lock, so the mutex can be taken again. The flag is set under
  // it so that a waiting readerNext can't miss the change.
  std::lock_guard<std::mutex> lock(reader.mutex);
  reader.ended = true;
  reader.changed.notify_all();
}

bool readerNext(void* context, Line& line) {
  InputReader& reader = *static_cast<InputReader*>(context);
  std::unique_lock<std::mutex> lock(reader.mutex);
  reader.changed.wait(lock, [&] { return reader.count > 0 || reader.ended; });
  // Lines still in the ring are served even after `ended` is set; only an empty ring then means
  // the end of input.
  if (reader.count == 0) return false;
  line = reader.ring[reader.first];
  reader.first = (reader.first + 1) % InputReader::Capacity;
  --reader.count;
  reader.changed.notify_all();
  return true;
}

bool readerEnded(void* context) {
  InputReader& reader = *static_cast<InputReader*>(context);
  std::lock_guard<std::mutex> lock(reader.mutex);
  return reader.ended && reader.count == 0;
}

int readerWaiting(void* context) {
  InputReader& reader = *static_cast<InputReader*>(context);
  std::lock_guard<std::mutex> lock(reader.mutex);
  return reader.count;
}

// Only the engine's thread takes lines out, so a line it has seen stays in
// place until it takes it; the reader only adds behind.
const char* readerAt(void* context, int index) {
  InputReader& reader = *static_cast<InputReader*>(context);
  std::lock_guard<std::mutex> lock(reader.mutex);
  // `index` must be below the count readerWaiting gave; it isn't checked here.
  return reader.ring[(reader.first + index) % InputReader::Capacity].text;
}

void readerTake(void* context, int index, Line& line) {
  InputReader& reader = *static_cast<InputReader*>(context);
  std::lock_guard<std::mutex> lock(reader.mutex);
  line = reader.ring[(reader.first + index) % InputReader::Capacity];
  // The older lines move up one slot to close the gap, which keeps their order. With first = 62
  // and index = 2, slot 0 is taken, 63 moves to 0, 62 moves to 63, and first becomes 63.
  for (int i = index; i > 0; --i)
    reader.ring[(reader.first + i) % InputReader::Capacity] =
        reader.ring[(reader.first + i - 1) % InputReader::Capacity];
  reader.first = (reader.first + 1) % InputReader::Capacity;
  --reader.count;
  reader.changed.notify_all();
}

// The script: lines of the batches that have arrived and not been taken.
int scriptVisibleEnd(const ScriptSource& script) {
  // The lines after the last empty line have no entry in batchEnd, so the total stands in. With 6
  // lines and ends {2, 5}, batches 0, 1 and 2 show 2, 5 and 6 lines.
  return script.batch < static_cast<int>(script.batchEnd.size()) ? script.batchEnd[script.batch]
                                                                 : static_cast<int>(script.lines.size());
}

// A line of the script copied out, its end included.
void copyScriptLine(const ScriptSource& script, int index, Line& line) {
  const ScriptLine& from = script.lines[index];
  // The extra byte is the '\0' that loadScript put after each line; its cut to MaxLineLength makes
  // the copy fit.
  std::memcpy(line.text, script.text.data() + from.start, from.length + 1);
  line.cut = from.cut;
}

// Lines taken out of turn leave marks ahead of nextIndex; this steps over them so that nextIndex
// rests on an untaken line or at the end.
void skipTaken(ScriptSource& script) {
  while (script.nextIndex < static_cast<int>(script.lines.size()) && script.taken[script.nextIndex]) ++script.nextIndex;
}

bool scriptNext(void* context, Line& line) {
  ScriptSource& script = *static_cast<ScriptSource*>(context);
  skipTaken(script);
  // This test also guarantees that the loop below ends, since the visible end finally reaches the
  // number of lines.
  if (script.nextIndex >= static_cast<int>(script.lines.size())) return false;
  // Reading past the batch: the engine waits, so the GUI sends the next one.
  while (script.nextIndex >= scriptVisibleEnd(script)) ++script.batch;
  script.idleAsks = 0;
  copyScriptLine(script, script.nextIndex, line);
  script.taken[script.nextIndex++] = true;
  return true;
}

// The indices of the visible lines not yet taken.
int scriptIndex(const ScriptSource& script, int index) {
  for (int i = script.nextIndex; i < scriptVisibleEnd(script); ++i)
    if (!script.taken[i] && index-- == 0) return i;
  return -1;
}

int scriptWaiting(void* context) {
  ScriptSource& script = *static_cast<ScriptSource*>(context);
  int count = 0;
  for (int i = script.nextIndex; i < scriptVisibleEnd(script); ++i) count += !script.taken[i];
  return count;
}

void scriptIdle(void* context) {
  ScriptSource& script = *static_cast<ScriptSource*>(context);
  if (scriptVisibleEnd(script) >= static_cast<int>(script.lines.size())) return;
  // With revealAfter at 100, the first 99 calls return here and the 100th reveals the next batch.
  if (++script.idleAsks < script.revealAfter) return;
  ++script.batch;
  script.idleAsks = 0;
}

// A live GUI sends its lines unprompted, so there is nothing to reveal.
void readerIdle(void*) {}

const char* scriptAt(void* context, int index) {
  ScriptSource& script = *static_cast<ScriptSource*>(context);
  return script.text.data() + script.lines[scriptIndex(script, index)].start;
}

void scriptTake(void* context, int index, Line& line) {
  ScriptSource& script = *static_cast<ScriptSource*>(context);
  const int i = scriptIndex(script, index);
  copyScriptLine(script, i, line);
  script.taken[i] = true;
  skipTaken(script);
}

bool scriptEnded(void* context) {
  ScriptSource& script = *static_cast<ScriptSource*>(context);
  // The last lines may have been taken out of turn, so the marks are skipped before the test.
  // Lines of batches yet to arrive count as still to come.
  skipTaken(script);
  return script.nextIndex >= static_cast<int>(script.lines.size());
}

// The file script loads the rest of its stream at the first call.
ScriptSource& loaded(void* context) {
  FileScript& source = *static_cast<FileScript*>(context);
  // Each file function passes through here, so whichever is called first reads the stream to its
  // end and the later calls find the script ready.
  if (!source.loaded) {
    std::string text;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, source.file)) > 0;) text.append(buffer, got);
    loadScript(source.script, text);
    source.loaded = true;
  }
  return source.script;
}
bool fileNext(void* context, Line& line) { return scriptNext(&loaded(context), line); }
int fileWaiting(void* context) { return scriptWaiting(&loaded(context)); }
const char* fileAt(void* context, int index) { return scriptAt(&loaded(context), index); }
void fileTake(void* context, int index, Line& line) { scriptTake(&loaded(context), index, line); }
void fileIdle(void* context) { scriptIdle(&loaded(context)); }
bool fileEnded(void* context) { return scriptEnded(&loaded(context)); }

}  // namespace

void startReader(InputReader& reader, std::FILE* file) {
  reader.file = file;
  reader.first = reader.count = 0;
  reader.ended = false;
  // The thread starts last, when the fields it uses are set. It holds a reference to the reader,
  // which must stay in place until stopReader has joined the thread.
  reader.thread = std::thread(readerLoop, std::ref(reader));
}

void stopReader(InputReader& reader) {
  if (reader.thread.joinable()) reader.thread.join();
}

LineSource readerSource(InputReader& reader) {
  // The order of the functions must match the members of LineSource, as they are filled by
  // position.
  return {&reader, readerNext, readerWaiting, readerAt, readerTake, readerIdle, readerEnded};
}

void loadScript(ScriptSource& script, const std::string& text) {
  script.text.clear();
  script.lines.clear();
  script.batchEnd.clear();
  script.nextIndex = script.batch = script.idleAsks = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::size_t pieceLength = end - start;
    const char* piece = text.data() + start;
    start = end + 1;
    if (pieceLength == 0 || (pieceLength == 1 && piece[0] == '\r')) {
      // A run of empty lines closes a batch once: "a", "b", two empty lines and "c" give the
      // single end 2. An empty line at the very start records the end 0, an empty first batch.
      if (script.batchEnd.empty() || script.batchEnd.back() != static_cast<int>(script.lines.size()))
        script.batchEnd.push_back(static_cast<int>(script.lines.size()));
      continue;
    }
    // As a line read from a stream: cut to MaxLineLength and without the
    // carriage returns at its end (a '\0' in it ends its text all the same).
    const bool cut = pieceLength > MaxLineLength;
    std::size_t length = cut ? MaxLineLength : pieceLength;
    while (length > 0 && piece[length - 1] == '\r') --length;
    // An offset is stored, not a pointer, because appending may move the text in memory.
    script.lines.push_back({script.text.size(), length, cut});
    script.text.append(piece, length);
    script.text.push_back('\0');
  }
  script.taken.assign(script.lines.size(), false);
}

LineSource fileScriptSource(FileScript& source) {
  return {&source, fileNext, fileWaiting, fileAt, fileTake, fileIdle, fileEnded};
}

LineSource scriptSource(ScriptSource& script) {
  return {&script, scriptNext, scriptWaiting, scriptAt, scriptTake, scriptIdle, scriptEnded};
}

// "  go depth 5" gives "go" and "depth 5". The command is a copy, but `rest` points into `text`,
// which must outlive it; a blank line gives an empty command.
Words splitCommand(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  const char* end = text;
  while (*end && *end != ' ' && *end != '\t') ++end;
  const char* rest = end;
  while (*rest == ' ' || *rest == '\t') ++rest;
  return {std::string(text, end), rest};
}

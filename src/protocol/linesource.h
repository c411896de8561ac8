#pragma once
// Lines for a front end that reads while it thinks (xboard protocol 2, UCI).
// The protocol-1 loop reads standard input itself, and only between searches.
//
// A LineSource hands out the lines in order. While a search runs, its poll
// may look at the lines that have arrived so far (`waiting`, `at`) and take
// any of them out of turn (`take`); the rest are handled in order afterwards.
// Two sources: an InputReader, a thread that reads a stream into a fixed ring
// of lines, and a ScriptSource that serves a text prepared beforehand, so
// that tests and fuzzers run without threads and with repeatable timing.

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Characters of a line kept; a longer line is cut and marked. A UCI GUI
// sends the whole game with each "position": the longest is a FEN and as
// many moves as the engine keeps (MaxGamePlies), each of up to five
// characters and a blank (uci.cpp checks that it fits).
constexpr int MaxLineLength = 16 * 1024;

struct Line {
  char text[MaxLineLength + 1];  // without its end of line ("\n", "\r\n")
  bool cut;                      // the line was longer and is cut
};

struct LineSource {
  void* context;
  bool (*next)(void* context, Line& line);             // waits; false at the end of input
  int (*waiting)(void* context);                       // lines arrived and not yet taken
  const char* (*at)(void* context, int index);         // the text of one of them, 0 the oldest
  void (*take)(void* context, int index, Line& line);  // takes one of them out of turn
  void (*idle)(void* context);                         // a search that only the GUI can end has nothing to read
  bool (*ended)(void* context);                        // nothing waits and nothing more will come: the input is closed
};

inline bool nextLine(LineSource& source, Line& line) { return source.next(source.context, line); }
inline int waitingLines(LineSource& source) { return source.waiting(source.context); }
inline const char* waitingLine(LineSource& source, int index) { return source.at(source.context, index); }
inline void takeLine(LineSource& source, int index, Line& line) { source.take(source.context, index, line); }
inline void idleLines(LineSource& source) { source.idle(source.context); }
inline bool inputEnded(LineSource& source) { return source.ended(source.context); }

// Reads `file` on a thread of its own into a ring of lines; the reading
// stops after a line "quit" or at the end of the file. Nothing is
// allocated while it runs.
struct InputReader {
  static constexpr int Capacity = 64;  // lines; the reader waits while the ring is full

  std::FILE* file = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable changed;
  Line ring[Capacity];
  int first = 0;  // oldest line in the ring
  int count = 0;
  bool ended = false;  // no line will follow those in the ring
};

void startReader(InputReader& reader, std::FILE* file);
void stopReader(InputReader& reader);  // waits for the thread, which has ended or ends at "quit" / end of file
LineSource readerSource(InputReader& reader);

// A prepared text. Empty lines split it into batches: while the engine
// thinks, only the rest of the batch it last read from has arrived (as if
// the GUI waited for the engine's answer before sending the next batch).
// A search that runs on without end (analysis, pondering) sees the next
// batch once it has been idle `revealAfter` times with nothing to read.
// The lines are kept one after another in one text, each only as long as it
// is (the fuzzers load one for each input).
struct ScriptLine {
  std::size_t start;  // of its text in ScriptSource::text
  std::size_t length;
  bool cut;
};

struct ScriptSource {
  int revealAfter = 100;  // idle calls before the next batch arrives

  std::string text;  // the lines, each ended by '\0'
  std::vector<ScriptLine> lines;
  std::vector<int> batchEnd;  // one past the last line of each batch
  std::vector<bool> taken;
  int nextIndex = 0;  // the oldest line not yet handed out
  int batch = 0;      // the batch that has arrived, and all before it
  int idleAsks = 0;   // idle calls since the last batch arrived
};

void loadScript(ScriptSource& script, const std::string& text);  // in place of what it held
LineSource scriptSource(ScriptSource& script);

// The rest of a stream as a script, read at the first use, on the engine's
// own thread: for fuzzing the whole engine, where runs must repeat exactly.
struct FileScript {
  std::FILE* file = nullptr;
  bool loaded = false;
  ScriptSource script;
};
LineSource fileScriptSource(FileScript& source);

// The line split at its first blank: the command word and the rest, with
// the blanks between them skipped.
struct Words {
  std::string command;
  const char* rest;
};
Words splitCommand(const char* text);

#pragma once
// The game log: Latin-1 text, buffered, written unconditionally by its owners.
// A log without a file drops every write.
//
// A log can also be held: its text waits in memory until the owner knows
// where the file belongs (the engine learns it from the GUI's first lines),
// then goes to the file it releases to.

#include <cstdio>

constexpr int HeldLogSize = 16384;  // characters a held log keeps before it must go to its fallback

struct Log {
  std::FILE* file = nullptr;
  bool holding = false;
  const char* fallbackPath = nullptr;  // where a held log goes when it outgrows memory; null: nowhere
  int heldLength = 0;
  char held[HeldLogSize];
};

bool openLog(Log& log, const char* path);  // creates or truncates; false if it cannot
void closeLog(Log& log);
void logWrite(Log& log, const char* text);
void logPrintf(Log& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void flushLog(Log& log);  // what was written reaches the file now

// Holding: writes wait in memory. releaseLog opens `path` (null: no file)
// and writes what waited; false when the file cannot be created (the text is
// then dropped).
void holdLog(Log& log, const char* fallbackPath);
bool releaseLog(Log& log, const char* path);

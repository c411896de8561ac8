#pragma once
// The game log: Latin-1 text, buffered, written unconditionally by its owners.
// A log without a file drops every write.

#include <cstdio>

struct Log {
  std::FILE* file = nullptr;
};

bool openLog(Log& log, const char* path);  // creates or truncates; false if it cannot
void closeLog(Log& log);
void logWrite(Log& log, const char* text);
void logPrintf(Log& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void flushLog(Log& log);  // what was written reaches the file now

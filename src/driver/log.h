#pragma once
// The game log, logfile.txt: Latin-1 text, buffered, written unconditionally
// by its owners. Without a log file every write is dropped.

#include <cstdio>

extern std::FILE* logFile;

bool openLog(const char* path);  // creates or truncates; false if it cannot
void closeLog();
void logWrite(const char* text);
void logPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

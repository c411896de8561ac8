/*
 * Keeps one optional log file behind a global handle: opening closes the previous file first, and
 * a null handle, left by closing or a failed open, turns writes into no-ops.
 */
#include "driver/log.h"

#include <cstdarg>

std::FILE* logFile = nullptr;

bool openLog(const char* path) {
  closeLog();
  logFile = std::fopen(path, "w");
  return logFile != nullptr;
}

void closeLog() {
  if (logFile) std::fclose(logFile);
  logFile = nullptr;
}

void logWrite(const char* text) {
  if (logFile) std::fputs(text, logFile);
}

void logPrintf(const char* format, ...) {
  if (!logFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(logFile, format, args);
  va_end(args);
}

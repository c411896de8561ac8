#include "base/log.h"

#include <cstdarg>

bool openLog(Log& log, const char* path) {
  closeLog(log);
  log.file = std::fopen(path, "w");
  return log.file != nullptr;
}

void closeLog(Log& log) {
  if (log.file) std::fclose(log.file);
  log.file = nullptr;
}

void logWrite(Log& log, const char* text) {
  if (log.file) std::fputs(text, log.file);
}

void flushLog(Log& log) {
  if (log.file) std::fflush(log.file);
}

void logPrintf(Log& log, const char* format, ...) {
  if (!log.file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(log.file, format, args);
  va_end(args);
}

/*
 * Sends log text straight to a file or, while the log is held, into a fixed buffer. Opening,
 * closing and holding discard text still waiting; only releasing to a file saves it.
 */
#include "base/log.h"

#include <cstdarg>
#include <cstring>

bool openLog(Log& log, const char* path) {
  closeLog(log);
  log.file = std::fopen(path, "w");
  return log.file != nullptr;
}

void closeLog(Log& log) {
  if (log.file) std::fclose(log.file);
  log.file = nullptr;
  log.holding = false;
  log.heldLength = 0;
}

void holdLog(Log& log, const char* fallbackPath) {
  closeLog(log);
  log.holding = true;
  log.fallbackPath = fallbackPath;
}

bool releaseLog(Log& log, const char* path) {
  // Saved first because openLog closes the log, which zeroes heldLength; the characters in held
  // stay intact.
  const int length = log.heldLength;
  log.holding = false;
  log.heldLength = 0;
  if (!path || !openLog(log, path)) return false;
  std::fwrite(log.held, 1, static_cast<std::size_t>(length), log.file);
  return true;
}

void logWrite(Log& log, const char* text) {
  if (log.holding) {
    const int length = static_cast<int>(std::strlen(text));
    if (log.heldLength + length <= HeldLogSize) {
      std::memcpy(log.held + log.heldLength, text, static_cast<std::size_t>(length));
      log.heldLength += length;
      return;
    }
    // With 16000 characters held, another 500 would exceed 16384: the old text goes to the
    // fallback first and the new follows it.
    releaseLog(log, log.fallbackPath);
  }
  if (log.file) std::fputs(text, log.file);
}

void flushLog(Log& log) {
  if (log.file) std::fflush(log.file);
}

void logPrintf(Log& log, const char* format, ...) {
  if (!log.file && !log.holding) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  if (log.holding) {
    // Held text is cut at 1023 characters per call; direct file output is not.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logWrite(log, text);
    return;
  }
  std::vfprintf(log.file, format, args);
  va_end(args);
}

/*
 * Counts successful reads and formats replies directly onto the console's output; a failed read
 * leaves the count unchanged.
 */
#include "base/console.h"

#include <cstdarg>

bool readLine(Console& console, char* buffer) {
  if (!std::fgets(buffer, LineBufferSize, console.input)) return false;
  ++console.linesRead;
  return true;
}

void printOut(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(console.output, format, args);
  va_end(args);
}

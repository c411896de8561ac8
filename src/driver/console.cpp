/*
 * Thin stdio wrappers on the console's two streams; a line keeps its newline, which exact command
 * matches rely on.
 */
#include "driver/console.h"

#include <cstdarg>

bool readLine(Console& console, char* buffer) { return std::fgets(buffer, LineBufferSize, console.input) != nullptr; }

void printOut(Console& console, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(console.output, format, args);
  va_end(args);
}

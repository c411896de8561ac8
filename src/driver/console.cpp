#include "driver/console.h"

#include <cstdarg>

std::FILE* inputStream = stdin;
std::FILE* outputStream = stdout;

bool readLine(char* buffer) { return std::fgets(buffer, LineBufferSize, inputStream) != nullptr; }

void printOut(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(outputStream, format, args);
  va_end(args);
}

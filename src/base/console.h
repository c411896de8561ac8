#pragma once
// The protocol channel: lines in, text out. The engine's streams are standard
// input and output, unbuffered; tests and the fuzzer give it others.

#include <cstdio>

struct Console {
  std::FILE* input;
  std::FILE* output;
  long linesRead;  // by readLine since start-up
};

constexpr int LineBufferSize = 82;  // a line of up to 81 characters, newline included

// Reads the next line, or the next 81 characters of a longer one, into
// `buffer` (LineBufferSize bytes); false at the end of input.
bool readLine(Console& console, char* buffer);

void printOut(Console& console, const char* format, ...) __attribute__((format(printf, 2, 3)));

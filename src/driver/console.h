#pragma once
// The protocol channel: lines in from standard input, text out to standard
// output, both unbuffered. The streams can be replaced (tests, fuzzing).

#include <cstdio>

extern std::FILE* inputStream;   // stdin by default
extern std::FILE* outputStream;  // stdout by default

constexpr int LineBufferSize = 82;  // a line of up to 81 characters, newline included

// Reads the next line, or the next 81 characters of a longer one, into
// `buffer` (LineBufferSize bytes); false at the end of input.
bool readLine(char* buffer);

void printOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

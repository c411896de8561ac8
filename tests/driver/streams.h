#pragma once
// Runs driver code on injected streams: the input from a string, standard
// output and the log into temporary files that the test reads back.

#include <cstdio>
#include <string>

#include "driver/console.h"
#include "driver/log.h"

class ProtocolStreams {
 public:
  explicit ProtocolStreams(const std::string& input = "") {
    in_ = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), in_);
    std::rewind(in_);
    inputStream = in_;
    outputStream = out_ = std::tmpfile();
    closeLog();
    logFile = std::tmpfile();
  }
  ~ProtocolStreams() {
    inputStream = stdin;
    outputStream = stdout;
    std::fclose(in_);
    std::fclose(out_);
    closeLog();
  }
  ProtocolStreams(const ProtocolStreams&) = delete;
  ProtocolStreams& operator=(const ProtocolStreams&) = delete;

  std::string output() const { return contents(out_); }
  std::string log() const { return contents(logFile); }

 private:
  static std::string contents(std::FILE* file) {
    if (!file) return "";
    std::fflush(file);
    const long end = std::ftell(file);
    std::string text(static_cast<std::size_t>(end), '\0');
    std::rewind(file);
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    text.resize(got);
    std::fseek(file, 0, SEEK_END);
    return text;
  }

  std::FILE* in_;
  std::FILE* out_;
};

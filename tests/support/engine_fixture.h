#pragma once
// An engine's records as start-up leaves them, reporting as protocol 1 does,
// talking through temporary files: input from a string, standard output and
// the log read back by the test. No book, no log file of its own, a fixed
// random seed.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "protocol/xboard1.h"

class TestEngine {
 public:
  explicit TestEngine(const std::string& input = "") : engine_(std::make_unique<Engine>()) {
    input_ = fileWith(input);
    output_ = std::tmpfile();
    EngineSetup setup;
    setup.input = input_;
    setup.output = output_;
    setup.logPath = nullptr;
    setup.bookPath = nullptr;
    setup.seedFromTime = false;
    setup.bookSeed = 12345;
    startEngine(*engine_, setup);
    reportInProtocolOne(*engine_);
    engine_->log.file = std::tmpfile();
  }
  ~TestEngine() {
    stopEngine(*engine_);
    std::fclose(input_);
    std::fclose(output_);
  }
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  Engine& operator*() { return *engine_; }
  Engine* operator->() { return engine_.get(); }

  // Replaces what is left of the input.
  void feed(const std::string& input) {
    std::fclose(input_);
    engine_->console.input = input_ = fileWith(input);
  }

  std::string output() const { return contents(output_); }
  std::string log() const { return contents(engine_->log.file); }

 private:
  static std::FILE* fileWith(const std::string& text) {
    std::FILE* file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    return file;
  }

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

  std::unique_ptr<Engine> engine_;
  std::FILE* input_;
  std::FILE* output_;
};

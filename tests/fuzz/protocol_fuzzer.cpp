// libFuzzer targets: the command lines of the later protocols, built once as
// xboard_fuzzer (protocol 2) and once as uci_fuzzer (KAISLA_FUZZ_UCI). Each
// input is the script of a session after "protover 2" or "uci" (an empty
// line: the GUI waits for the engine), run on one engine record that starts
// afresh every time, with no files, every search two plies deep at most, on
// a clock that ends every timed search at its first clock poll.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "protocol/linesource.h"
#include "protocol/uci.h"
#include "protocol/xboard2.h"

namespace {

std::unique_ptr<Engine> engine;
std::FILE* discard = nullptr;

// Each reading advances past the whole budget: a timed search ends at its
// first clock poll.
long readFakeClock(void* context) {
  long& millis = *static_cast<long*>(context);
  long step = static_cast<long>(engine->search.limits.centisecondsPerMove) * 10 + 10;
  if (step < 200) step = 200;
  return millis += step;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard = std::fopen("/dev/null", "w");
  if (!discard) std::abort();
  engine = std::make_unique<Engine>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // long sessions add nothing but time
  ScriptSource script;
  script.revealAfter = 2;
  loadScript(script, std::string(reinterpret_cast<const char*>(data), size));
  LineSource lines = scriptSource(script);

  long millis = 0;
  EngineSetup setup;
  setup.input = discard;
  setup.output = discard;
  setup.logPath = nullptr;
  setup.bookPath = nullptr;
  setup.clock = {readFakeClock, &millis};
  setup.seedFromTime = false;
  setup.style = SearchStyle::Strong;  // the later protocols' own default
  setup.depthCap = 2;
  setup.hashCap = 1;
  setup.threadCap = 1;
  startEngine(*engine, setup);
#ifdef KAISLA_FUZZ_UCI
  if (runUci(*engine, lines) != 0) std::abort();
#else
  if (runXboard(*engine, lines) != 0) std::abort();
#endif
  stopEngine(*engine);
  return 0;
}

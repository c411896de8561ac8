// libFuzzer target: the whole engine, start-up to shutdown, on one fuzzed
// input per run.
//
// An input is an optional book file and the standard input, split at the
// first line that is exactly "====":
//
//   e2e4 e7e5 g1f3        <- book.txt (everything before the "====" line)
//   ====
//   new                   <- standard input (everything after it)
//   go
//
// Without such a line the whole input is standard input and there is no
// book.txt. The engine runs in a private scratch folder (its log and book
// live in the current directory), its output goes to /dev/null, its clock is
// a fake that runs fast enough to end every timed search after a few polls,
// and the later protocols search two plies deep at most, as in their own
// fuzzers: under the sanitizers a search that thinks as long as a huge clock
// allows would outlast any timeout, and prove nothing more.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "protocol/gameloop.h"

namespace {

const char Separator[] = "====\n";

std::string scratchFolder;
std::FILE* discard = nullptr;

// The engine all runs share; start-up sets every record afresh.
std::unique_ptr<Engine> engine;

// The fake clock. Each reading advances 50 ms, or a quarter of the turn's
// budget (the larger of the search's two limits) when that is more, so even
// "time 2147483647" ends a search after four or five clock polls (a few
// thousand nodes).
struct FakeClock {
  long millis = 0;
};

long readFakeClock(void* context) {
  FakeClock& clock = *static_cast<FakeClock*>(context);
  const SearchLimits& limits = engine->search.limits;
  const long budget =
      std::max({static_cast<long>(engine->time.centisecondsPerMove), static_cast<long>(limits.centisecondsPerMove),
                static_cast<long>(limits.hardCentiseconds)});
  long step = budget * 10 / 4;
  if (step < 50) step = 50;
  clock.millis += step;
  return clock.millis;
}

unsigned hashBytes(const std::uint8_t* data, std::size_t size) {
  unsigned h = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Where the book part ends and standard input begins: the offset of the
// separator line, or npos.
std::size_t findSeparator(const std::string& input) {
  if (input.compare(0, sizeof Separator - 1, Separator) == 0) return 0;
  const std::size_t at = input.find(std::string("\n") + Separator);
  return at == std::string::npos ? at : at + 1;
}

bool writeFile(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

std::string absolutePath(const std::string& path, const std::string& base) {
  return path.empty() || path[0] == '/' ? path : base + "/" + path;
}

// libFuzzer reads its arguments after this initialiser, and the scratch
// folder becomes the working directory here: relative corpus folders, the
// dictionary and the artifact prefix are made absolute so that they keep
// naming the caller's files, and findings land where the caller started the
// fuzzer unless it said otherwise.
void makePathsAbsolute(int* argc, char*** argv, const std::string& base) {
  static std::vector<std::string> strings;
  static std::vector<char*> pointers;
  bool artifactPrefix = false;
  strings.push_back((*argv)[0]);
  for (int i = 1; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (arg[0] != '-') {
      arg = absolutePath(arg, base);
    } else {
      for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
        const std::size_t length = std::strlen(flag);
        if (arg.compare(0, length, flag) != 0) continue;
        arg = flag + absolutePath(arg.substr(length), base);
        if (flag[1] == 'a') artifactPrefix = true;
      }
    }
    strings.push_back(arg);
  }
  if (!artifactPrefix) strings.push_back("-artifact_prefix=" + base + "/");
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(strings.size());
  *argv = pointers.data();
}

void removeScratchFolder() {
  if (scratchFolder.empty()) return;
  for (const char* name : {"logfile.txt", "book.txt"}) std::remove((scratchFolder + "/" + name).c_str());
  rmdir(scratchFolder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) std::abort();
  makePathsAbsolute(argc, argv, cwd);

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kaisla-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) {
    std::perror("kaisla fuzzer: scratch folder");
    std::abort();
  }
  scratchFolder = pattern;
  std::atexit(removeScratchFolder);

  discard = std::fopen("/dev/null", "w");
  if (!discard) std::abort();
  engine = std::make_unique<Engine>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string stdinPart = input;
  const std::size_t separator = findSeparator(input);
  if (separator == std::string::npos) {
    std::remove("book.txt");
  } else {
    if (!writeFile("book.txt", input.substr(0, separator))) std::abort();
    stdinPart = input.substr(separator + sizeof Separator - 1);
  }

  // glibc's fmemopen refuses an empty buffer; an empty input is /dev/null.
  std::FILE* in = stdinPart.empty() ? std::fopen("/dev/null", "r") : fmemopen(stdinPart.data(), stdinPart.size(), "r");
  if (!in) std::abort();
  FakeClock clock;
  EngineSetup setup;
  setup.input = in;
  setup.output = discard;
  setup.clock = {readFakeClock, &clock};
  // The book's generator from the input, not the wall clock: every run is a
  // function of its input alone, so findings replay.
  setup.seedFromTime = false;
  setup.bookSeed = hashBytes(data, size);
  // The later protocols' searches stay small; "memory" and "cores" give a
  // small table and one thread, so that a run repeats exactly (a second
  // thread would make the coverage, and so the fuzzing, depend on timing).
  setup.depthCap = 2;
  setup.hashCap = 1;
  setup.threadCap = 1;
  // A later protocol reads on this thread too, so that runs repeat exactly.
  FileScript rest;
  rest.file = in;
  rest.script.revealAfter = 2;
  LineSource lines = fileScriptSource(rest);

  // The engine ignores SIGINT and SIGTERM (as xboard needs); libFuzzer's own
  // handlers come back after each run so that it can still be stopped.
  struct sigaction savedInt, savedTerm;
  sigaction(SIGINT, nullptr, &savedInt);
  sigaction(SIGTERM, nullptr, &savedTerm);
  const int status = runEngine(*engine, setup, &lines);
  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGTERM, &savedTerm, nullptr);

  std::fclose(in);
  if (status != 0) std::abort();  // shutdown always reports success
  return 0;
}

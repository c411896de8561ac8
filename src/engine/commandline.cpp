#include "engine/commandline.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const Usage =
    "usage: kaisla [--book PATH] [--log PATH|none] [--style classic|strong] [--hash MB]\n"
    "              [--threads N] [--help] [--version]\n"
    "\n"
    "A chess engine for xboard and other chess programs: it speaks the xboard\n"
    "protocol on standard input and output.\n"
    "\n"
    "  --book PATH      the opening book to read (default: book.txt in the working folder)\n"
    "  --log PATH|none  where the game log goes (default: logfile.txt in the working folder)\n"
    "  --style STYLE    classic (the default) or strong, the search for the strongest play\n"
    "  --hash MB        the strong style's transposition table in megabytes (default 16)\n"
    "  --threads N      the strong style's search threads (default 1)\n"
    "  --help           this text\n"
    "  --version        the version\n";

// A whole decimal number from `low` to `high`.
bool readNumber(const char* text, int low, int high, int& value) {
  char* end;
  const long number = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, EngineSetup& setup, std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      message = Usage;
      return CommandLine::Done;
    } else if (std::strcmp(arg, "--version") == 0) {
      message = "kaisla " KAISLA_VERSION "\n";
      return CommandLine::Done;
    } else if (std::strcmp(arg, "--book") == 0 && hasValue) {
      setup.bookPath = argv[++i];
    } else if (std::strcmp(arg, "--log") == 0 && hasValue) {
      const char* path = argv[++i];
      setup.logPath = std::strcmp(path, "none") == 0 ? nullptr : path;
    } else if (std::strcmp(arg, "--style") == 0 && hasValue) {
      if (!parseStyle(argv[++i], setup.style)) {
        message = std::string("kaisla: unknown style ") + argv[i] + " (classic or strong)\n";
        return CommandLine::Wrong;
      }
    } else if ((std::strcmp(arg, "--hash") == 0 || std::strcmp(arg, "--threads") == 0) && hasValue) {
      const bool hash = std::strcmp(arg, "--hash") == 0;
      if (!readNumber(argv[++i], 1, hash ? MaxHashMegabytes : MaxThreads, hash ? setup.hashMegabytes : setup.threads)) {
        message = std::string("kaisla: ") + arg + " wants a number from 1 to " +
                  std::to_string(hash ? MaxHashMegabytes : MaxThreads) + ", not " + argv[i] + "\n";
        return CommandLine::Wrong;
      }
    } else {
      const bool needsValue = std::strcmp(arg, "--book") == 0 || std::strcmp(arg, "--log") == 0 ||
                              std::strcmp(arg, "--style") == 0 || std::strcmp(arg, "--hash") == 0 ||
                              std::strcmp(arg, "--threads") == 0;
      message =
          std::string("kaisla: ") + (needsValue ? "missing value after " : "unknown argument ") + arg + "\n" + Usage;
      return CommandLine::Wrong;
    }
  }
  return CommandLine::Run;
}

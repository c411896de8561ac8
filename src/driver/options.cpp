/*
 * Turns the program arguments into changes to the caller's setup, reading left to right, so a
 * later --book or --log replaces an earlier one. Help, version or a bad argument ends the reading
 * at once with a text in the message; settings made before that point stay in the setup.
 */
#include "driver/options.h"

#include <cstring>

namespace {

const char* const Usage =
    "usage: kaisla [--book PATH] [--log PATH|none] [--help] [--version]\n"
    "\n"
    "A chess engine for xboard and other chess programs: it speaks the xboard\n"
    "protocol on standard input and output.\n"
    "\n"
    "  --book PATH      the opening book to read (default: book.txt in the working folder)\n"
    "  --log PATH|none  where the game log goes (default: logfile.txt in the working folder)\n"
    "  --help           this text\n"
    "  --version        the version\n";

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, EngineSetup& setup, std::string& message) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // An option that comes last has no value and falls through to the error branch, which picks
    // its wording by the option's name.
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      message = Usage;
      return CommandLine::Done;
    } else if (std::strcmp(arg, "--version") == 0) {
      message = "kaisla " KAISLA_VERSION "\n";
      return CommandLine::Done;
    } else if (std::strcmp(arg, "--book") == 0 && hasValue) {
      // The next argument is taken whatever it looks like, and only its pointer is kept, so argv
      // must outlive the setup.
      setup.bookPath = argv[++i];
    } else if (std::strcmp(arg, "--log") == 0 && hasValue) {
      const char* path = argv[++i];
      setup.logPath = std::strcmp(path, "none") == 0 ? nullptr : path;
    } else {
      const bool needsValue = std::strcmp(arg, "--book") == 0 || std::strcmp(arg, "--log") == 0;
      message =
          std::string("kaisla: ") + (needsValue ? "missing value after " : "unknown argument ") + arg + "\n" + Usage;
      return CommandLine::Wrong;
    }
  }
  return CommandLine::Run;
}

/*
 * Reads the program's arguments in one pass from left to right and writes each choice straight
 * into the setup, so a later switch overrides an earlier one of its kind. The pass ends at the
 * first help or version request or bad argument, leaving the setup partly filled. Nothing is
 * printed here: texts and complaints go back to the caller in `message`, and the return value
 * tells it whether to run.
 */
#include "engine/commandline.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* const Usage =
    "usage: kaisla [--book PATH] [--log PATH|none] [--style classic|strong] [--hash MB]\n"
    "              [--threads N] [--xboard] [--help] [--version]\n"
    "\n"
    "A chess engine for chess GUIs and people, on standard input and output. It\n"
    "speaks the xboard protocol (version 1, and version 2 once the GUI says\n"
    "\"protover 2\") and UCI (when the first line is \"uci\").\n"
    "\n"
    "  --book PATH      the opening book to read, a text or Polyglot book (default: book.txt\n"
    "                   in the working folder; in xboard protocol 2 and UCI, the installed\n"
    "                   book when the working folder has none)\n"
    "  --log PATH|none  where the game log goes (default: logfile.txt in the working folder in\n"
    "                   protocol 1; in xboard protocol 2 and UCI a file of its own per run in\n"
    "                   $XDG_STATE_HOME/kaisla, by default ~/.local/state/kaisla)\n"
    "  --style STYLE    classic or strong, the search for the strongest play (default:\n"
    "                   classic in protocol 1, strong in xboard protocol 2 and UCI)\n"
    "  --hash MB        the strong style's transposition table in megabytes (default 16)\n"
    "  --threads N      the strong style's search threads (default 1)\n"
    "  --xboard         speak xboard protocol 2 from the first line (for GUIs that never\n"
    "                   send \"protover\", such as GNOME Chess)\n"
    "  --help           this text\n"
    "  --version        the version\n";

// A whole decimal number from `low` to `high`.
bool readNumber(const char* text, int low, int high, int& value) {
  char* end;
  const long number = std::strtol(text, &end, 10);
  // The whole text must be used up, so "16MB" is refused, as is an empty one. strtol saturates on
  // overflow, so a huge number fails the range test too. On failure `value` keeps what it had.
  if (end == text || *end != '\0' || number < low || number > high) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, EngineSetup& setup, std::string& message) {
  // Without switches the protocol decides where the log goes and whether the
  // installed book stands in for a missing one.
  setup.logByProtocol = true;
  setup.bookFallback = true;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A switch that takes a value but stands last fails its own branch and falls through to the
    // final one, which reports the missing value.
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      message = Usage;
      return CommandLine::Done;
    } else if (std::strcmp(arg, "--version") == 0) {
      message = "kaisla " KAISLA_VERSION "\n";
      return CommandLine::Done;
    } else if (std::strcmp(arg, "--book") == 0 && hasValue) {
      // The setup keeps the pointer and not a copy, here and for the log, so the argument strings
      // must outlive it.
      setup.bookPath = argv[++i];
      setup.bookFallback = false;
    } else if (std::strcmp(arg, "--log") == 0 && hasValue) {
      const char* path = argv[++i];
      // A null path means no log; a file really called none can still be given as ./none.
      setup.logPath = std::strcmp(path, "none") == 0 ? nullptr : path;
      setup.logByProtocol = false;
    } else if (std::strcmp(arg, "--xboard") == 0) {
      setup.speakXboard = true;
    } else if (std::strcmp(arg, "--style") == 0 && hasValue) {
      // Set for "classic" as well, so that an explicit classic can be told from the default.
      setup.styleChosen = true;
      if (!parseStyle(argv[++i], setup.style)) {
        // The test above has already advanced `i`, so argv[i] is the rejected value and not the
        // switch.
        message = std::string("kaisla: unknown style ") + argv[i] + " (classic or strong)\n";
        return CommandLine::Wrong;
      }
    } else if ((std::strcmp(arg, "--hash") == 0 || std::strcmp(arg, "--threads") == 0) && hasValue) {
      const bool hash = std::strcmp(arg, "--hash") == 0;
      // The last conditional yields a reference to the chosen field, so the number lands in the
      // setup directly.
      if (!readNumber(argv[++i], 1, hash ? MaxHashMegabytes : MaxThreads, hash ? setup.hashMegabytes : setup.threads)) {
        message = std::string("kaisla: ") + arg + " wants a number from 1 to " +
                  std::to_string(hash ? MaxHashMegabytes : MaxThreads) + ", not " + argv[i] + "\n";
        return CommandLine::Wrong;
      }
    } else {
      // For example, a final "--hash" is reported as a missing value, "--foo" as an unknown
      // argument.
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

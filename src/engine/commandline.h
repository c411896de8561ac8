#pragma once
// The command line. Without switches, protocol 1 reads book.txt and writes
// logfile.txt in the working folder; xboard protocol 2 and UCI play the
// strong style, keep their log in the user's state folder and fall back to
// the installed book (engine/files.h). Each switch only adds to that.
//
//   kaisla [--book PATH] [--log PATH|none] [--style classic|strong] [--hash MB]
//          [--threads N] [--xboard] [--help] [--version]

#include <string>

#include "engine/engine.h"

enum class CommandLine {
  Run,    // start the engine with the setup read
  Done,   // --help or --version: the text is in `message`, exit status 0
  Wrong,  // a bad argument: the complaint is in `message`, exit status 2
};

// Reads the arguments into `setup`; `message` receives the text to print.
CommandLine readCommandLine(int argc, const char* const* argv, EngineSetup& setup, std::string& message);

#pragma once
// The command line. Without arguments the engine uses the working folder:
// book.txt and logfile.txt in the working folder.
//
//   kaisla [--book PATH] [--log PATH|none] [--style classic|strong] [--hash MB]
//          [--threads N] [--help] [--version]

#include <string>

#include "engine/engine.h"

enum class CommandLine {
  Run,    // start the engine with the setup read
  Done,   // --help or --version: the text is in `message`, exit status 0
  Wrong,  // a bad argument: the complaint is in `message`, exit status 2
};

// Reads the arguments into `setup`; `message` receives the text to print.
CommandLine readCommandLine(int argc, const char* const* argv, EngineSetup& setup, std::string& message);

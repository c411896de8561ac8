#include <cstdio>
#include <string>

#include "engine/commandline.h"
#include "protocol/gameloop.h"

int main(int argc, char** argv) {
  EngineSetup setup;
  std::string message;
  switch (readCommandLine(argc, argv, setup, message)) {
    case CommandLine::Done: std::fputs(message.c_str(), stdout); return 0;
    case CommandLine::Wrong: std::fputs(message.c_str(), stderr); return 2;
    case CommandLine::Run: break;
  }

  // Every line reaches the opponent at once.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  // One engine for the whole run, set up once.
  static Engine engine;
  return runEngine(engine, setup);
}

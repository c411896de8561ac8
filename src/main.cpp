#include <cstdio>

#include "driver/engine.h"

int main() {
  // Every line reaches the opponent at once.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  // One engine for the whole run, set up once.
  static Engine engine;
  return runEngine(engine, EngineSetup{});
}

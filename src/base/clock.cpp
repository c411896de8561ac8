/*
 * Reads steady_clock, which never runs backwards, truncated to whole milliseconds.
 */
#include "base/clock.h"

#include <chrono>

long monotonicMillis(void*) {
  using namespace std::chrono;
  return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

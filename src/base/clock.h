#pragma once
// Real time in milliseconds, read through a replaceable source so that tests
// and the fuzzer can run the engine on a clock of their own.

struct Clock {
  long (*read)(void* context);  // milliseconds; only differences are meaningful
  void* context;
};

long monotonicMillis(void* unused);  // the default source: a monotonic clock
constexpr Clock MonotonicClock = {monotonicMillis, nullptr};

inline long readClock(const Clock& clock) { return clock.read(clock.context); }

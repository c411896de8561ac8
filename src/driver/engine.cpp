#include "driver/engine.h"

int runEngine() { return 0; }

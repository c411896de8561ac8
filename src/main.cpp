#include "driver/engine.h"

int main() { return runEngine(); }

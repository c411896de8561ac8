/*
 * Defines a global kingCaptureFound, separate from the generators' local flag.
 */
#include "movegen/move.h"

int kingCaptureFound = 0;

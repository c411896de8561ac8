#pragma once
// Start-up, the game loop and shutdown.

// Runs the engine on inputStream and outputStream until "quit" or the end of
// input; returns the exit status (0).
int runEngine();

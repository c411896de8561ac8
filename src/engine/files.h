#pragma once
// Where the engine's files are when no switch names them. A GUI that speaks
// xboard protocol 2 or UCI runs the engine in a folder of its own choosing
// (next to the program, the user's home, its own folder): the log of such a
// run goes to the user's state folder, a file per run with the last few
// kept, and an installed engine finds the book it ships beside its program.

#include <string>

constexpr int KeptLogs = 10;  // runs whose logs the state folder keeps

// $XDG_STATE_HOME/kaisla, or $HOME/.local/state/kaisla; empty without either.
std::string stateFolder(const char* xdgStateHome, const char* home);

// The path of a new log in the state folder of this process's environment,
// the folder made when missing and the oldest logs removed so that, with the
// new one, KeptLogs remain; empty when no folder can be had.
std::string newStateLogPath();

// The book an installed kaisla ships: <prefix>/share/games/kaisla/book.txt
// for a program in <prefix>/games/; empty for a program elsewhere.
std::string installedBookPathFor(const std::string& programPath);
std::string installedBookPath();  // for this process's own program

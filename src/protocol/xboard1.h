#pragma once
// xboard protocol 1, the engine's own protocol: the command interpreter, the
// result lines and the thinking lines. The interpreter reads and carries out
// lines until the engine has to move or the program has to end. Commands are
// recognised either by the whole line, newline included ("quit\n"), or by a
// fixed prefix ("level", "time", "otim", "resul", "mtt"); a line of exactly
// 71 characters is a BoardString, and any other line is taken as a move of
// the side to move.

#include "engine/engine.h"
#include "rules/gameend.h"

// Why the interpreter returned.
enum class Interpreted {
  EngineMoves,  // the engine is to move for the side to move
  Quit,         // "quit", or the end of input
  ProtocolTwo,  // "protover N" with N of 2 or more: the GUI speaks xboard protocol 2
  Uci,          // "uci" as the very first line: the GUI speaks UCI
};
Interpreted interpretCommands(Engine& engine);

// "draw": accepted (with "offer draw") only after DrawOfferPlies plies, when
// the last search's remembered score is above DrawOfferScore with White to
// move or below it with Black to move.
constexpr int DrawOfferPlies = 20;
constexpr int DrawOfferScore = 200;
void answerDrawOffer(Engine& engine);

// A move text of the side to move, matched on its squares against the
// generated list, each compared move logged; true when it was played. A text
// that matches nothing gets the "Illegal move" lines. A promotion is played
// as the piece the text names.
bool playOpponentMove(Engine& engine, const char* line);

// After a ply: prints the result line and switches the engine off when the
// game is over.
GameResult checkGameEnd(Engine& engine);

// The search reports as protocol 1 wants it: a thinking line after every
// iteration on standard output and in the log, and the board of a
// quiescence node unusually far from the root.
void reportInProtocolOne(Engine& engine);

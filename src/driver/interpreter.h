#pragma once
// The engine's side of the xboard protocol: reads and carries out lines until
// the engine has to move or the program has to end. Commands are recognised
// either by the whole line, newline included ("quit\n"), or by a fixed prefix
// ("level", "time", "otim", "resul", "mtt"); a line of exactly 71 characters
// is a BoardString, and any other line is taken as a move of the side to move.

#include "board/position.h"

// 1 to end the program ("quit", or the end of input), 0 when the engine is to
// move for the side to move.
int interpretCommands(Position& pos);

// "new": the start position, empty records, the book as available, engine on.
// The clock settings are kept.
void startNewGame(Position& pos);

// "draw": accepted (with "offer draw") only after 20 plies, when the last
// search's remembered score is above 200 with White to move or below 200 with
// Black to move.
void answerDrawOffer(const Position& pos);

// A move text of the side to move, matched on its squares against the
// generated list, each compared move logged; true when it was played. A text
// that matches nothing gets the "Illegal move" lines.
bool playOpponentMove(Position& pos, const char* line);

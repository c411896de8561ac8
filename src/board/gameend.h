#pragma once
// End of the game: mate, stalemate, repetition, the fifty-move rule and lack
// of mating material. checkGameEnd announces the result; the single tests
// are also used by the evaluation and the root search.

#include "board/position.h"

// Result codes
constexpr int GameGoesOn = 0;
constexpr int WhiteMated = 1;
constexpr int BlackMated = 2;
constexpr int Repetition = 3;
constexpr int FiftyMoves = 4;
constexpr int NoMatingMaterial = 5;
constexpr int Stalemate = 6;

// Prints the result line and switches engineActive off when the game is over.
// A material draw is announced only for a dead position.
int checkGameEnd(Position& pos);

int isCheckmate(Position& pos);  // 0, WhiteMated or BlackMated; pos restored
int isStalemate(Position& pos);  // 0 or Stalemate; pos restored
int isRepetition(const Position& pos);  // 0 or Repetition: three earlier equal positions
int drawByRule(const Position& pos);    // 0, FiftyMoves or NoMatingMaterial (at most a minor each)
bool isDeadPosition(const Position& pos);  // no mate possible by any series of moves
int samePosition(const Position& a, const Position& b);

#pragma once
// End of the game: mate, stalemate, repetition, the fifty-move rule and lack
// of mating material. The single tests are also used by the evaluation and
// the root search.

#include "board/makemove.h"
#include "board/position.h"
#include "rules/gamerecord.h"

enum class GameResult : int {
  GoesOn = 0,
  WhiteMated = 1,
  BlackMated = 2,
  Repetition = 3,
  FiftyMoves = 4,
  NoMatingMaterial = 5,
  Stalemate = 6,
};

// The game's result after the last ply, checked in this order: mate,
// stalemate, repetition, fifty moves, no mating material. A material draw is
// a result only for a dead position. The trial moves of the mate and
// stalemate tests are counted.
GameResult gameEndResult(const Position& pos, const GameRecord& record, MoveCounters& counters);

GameResult isCheckmate(const Position& pos, MoveCounters& counters);     // GoesOn, WhiteMated or BlackMated
GameResult isStalemate(const Position& pos, MoveCounters& counters);     // GoesOn or Stalemate
GameResult isRepetition(const Position& pos, const GameRecord& record);  // three earlier equal positions
GameResult drawByRule(const Position& pos);  // GoesOn, FiftyMoves or NoMatingMaterial (at most a minor each)
bool isDeadPosition(const Position& pos);    // no mate possible by any series of moves
bool samePosition(const Position& a, const Position& b);

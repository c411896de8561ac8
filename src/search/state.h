#pragma once
// The search's shared state: ply and node counters kept by makeMove, one move
// list per ply, the triangular principal-variation table, the stop flag and
// the clock poll that sets it.
//
// Scores are centipawns for the side to move. -ScoreBound and ScoreBound bound
// a full window; ply - ScoreBound is being mated at that ply; ScoreBound - ply
// answers an illegal previous move (the side to move can take the king).

#include "movegen/move.h"

constexpr int ScoreBound = 32768;
constexpr int MateFound = ScoreBound - 100;  // root values above this are a mate for the engine

constexpr int MaxPly = 128;        // plies the per-ply tables hold
constexpr int MaxDepth = 35;       // deepest iteration
constexpr int PvColumns = 36;      // principal-variation rows are copied and printed up to here
constexpr int DeepQuiescence = 35; // quiescence nodes beyond this ply print a notice
constexpr int ClockInterval = 1000;  // moves made between clock polls

extern int ply;            // distance of the current node from the root
extern int node;           // moves made since the last engine move
extern int nodeCountdown;  // moves left until the next clock poll
extern int stopSearch;     // the time is up: unwind

extern MoveList plyMoveLists[MaxPly];
extern MoveEntry pvTable[MaxPly][MaxPly];  // [0][0] is the remembered best root move
extern int pvLength[MaxPly];

// Start of every search: clears the principal variation and the killers.
void resetSearchTables();

// Sets stopSearch once the turn's budget is spent; reloads nodeCountdown.
void checkClock();

// The principal-variation step: `e` is the best move of the node at `atPly`.
void updatePrincipalVariation(int atPly, const MoveEntry& e);

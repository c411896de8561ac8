#pragma once
// The classic search's own record: one move list per ply, the triangular
// principal-variation table, the history and killer tables, and the
// evaluation's pawn table; and its clock poll. The classic search works on
// it and on the interface record every front end shares (search/state.h).

#include "board/move.h"
#include "eval/classic/pawntable.h"
#include "search/classic/history.h"
#include "search/state.h"

constexpr int DeepQuiescence = 35;  // quiescence nodes beyond this ply are reported

struct ClassicSearch {
  HistoryTables history;
  PawnTable pawns;  // pawn terms of the formations met, for the evaluation
  int pvLength[MaxPly];
  MoveEntry pvTable[MaxPly][MaxPly];  // [0][0] is the remembered best root move
  MoveList plyMoveLists[MaxPly];
  int selDepth;  // the deepest ply the running iteration reached
};

// Start values of the whole record, as at start-up.
void resetClassicSearch(ClassicSearch& c);

// A new game: the history cleared and no remembered best move.
void startClassicGame(ClassicSearch& c);

// Start of every search: clears the principal variation and the killers.
void resetSearchTables(ClassicSearch& c);

// Sets stopSearch once the turn's budget is spent or the report's poll says
// so; reloads nodeCountdown.
void checkClock(SearchState& s);

// The principal-variation step: `e` is the best move of the node at `atPly`.
void updatePrincipalVariation(ClassicSearch& c, int atPly, const MoveEntry& e);

#pragma once
// The search styles: "classic", the engine's own search and the default,
// and "strong", the search for the strongest play (search/strong.h), with
// its transposition table and threads. The setters are what the protocol
// options call; each may be called between searches at any time.

#include "board/move.h"
#include "board/position.h"
#include "driver/timecontrol.h"
#include "rules/history.h"
#include "search/state.h"

struct Engine;

enum class SearchStyle : int { Classic = 0, Strong = 1 };

// "classic" or "strong"; false for anything else.
bool parseStyle(const char* text, SearchStyle& style);
const char* styleName(SearchStyle style);

// Settings. The strong style's table and threads are set up when the style
// is first chosen, at the sizes last set.
void setSearchStyle(Engine& engine, SearchStyle style);
void setHashMegabytes(Engine& engine, int megabytes);  // 1 to MaxHashMegabytes; clears the table
void setSearchThreads(Engine& engine, int threads);    // 1 to MaxThreads
void clearSearchMemory(Engine& engine);                // a new game: the strong style's table and histories

// The strong style's soft and hard limits for the coming move, from the
// clock the time control was last told.
void setStrongTimeLimits(const TimeControl& tc, SearchLimits& limits);

// The search of the engine's style on `pos`, whose game is `record`.
MoveEntry searchInStyle(Engine& engine, Position& pos, const GameRecord& record);

#pragma once
// The search styles: "classic", the engine's own search and the default,
// and "strong", the search for the strongest play (search/strong.h), with
// its transposition table and threads. The engine record (engine/engine.h)
// holds the style and the setters that switch it.

enum class SearchStyle : int { Classic = 0, Strong = 1 };

// "classic" or "strong"; false for anything else.
bool parseStyle(const char* text, SearchStyle& style);
const char* styleName(SearchStyle style);

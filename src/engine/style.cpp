/*
 * Converts between style names and SearchStyle; matching is exact and case-sensitive, and a
 * rejected text leaves `style` untouched.
 */
#include "engine/style.h"

#include <cstring>

bool parseStyle(const char* text, SearchStyle& style) {
  if (std::strcmp(text, "classic") == 0) {
    style = SearchStyle::Classic;
  } else if (std::strcmp(text, "strong") == 0) {
    style = SearchStyle::Strong;
  } else {
    return false;
  }
  return true;
}

const char* styleName(SearchStyle style) { return style == SearchStyle::Strong ? "strong" : "classic"; }

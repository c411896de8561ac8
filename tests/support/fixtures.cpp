/*
 * Builds the positions, move texts and search records that the tests start from, passing the work
 * to the notation and reset functions and returning results by value or as owning pointers.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include "notation/fen.h"
#include "notation/movetext.h"

Position positionFromFen(const std::string& fen, Variant variant) {
  Position pos;
  std::string error;
  if (!parseFen(fen, pos, error, variant)) {
    // ADD_FAILURE records the failure without returning, so a usable position must still follow.
    ADD_FAILURE() << "bad FEN " << fen << ": " << error;
    setStartPosition(pos);
  }
  return pos;
}

std::string moveText(Move move) {
  char text[MoveTextSize];
  moveToText(text, MoveEntry{move, 0});
  return text;
}

std::vector<std::string> moveTexts(const MoveEntry* first, const MoveEntry* end) {
  std::vector<std::string> texts;
  // The end entry is excluded; an empty segment gives an empty list.
  for (const MoveEntry* e = first; e < end; ++e) texts.push_back(moveText(e->move));
  return texts;
}

std::unique_ptr<SearchState> newSearchState() {
  auto search = std::make_unique<SearchState>();
  resetSearchState(*search);
  return search;
}

std::unique_ptr<ClassicSearch> newClassicSearch() {
  auto classic = std::make_unique<ClassicSearch>();
  resetClassicSearch(*classic);
  return classic;
}

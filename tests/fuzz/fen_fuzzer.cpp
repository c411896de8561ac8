// libFuzzer target: FEN strings as a GUI sends them with "setboard" or
// "position fen", read by the rules of standard chess and of Chess960 (X-FEN
// and Shredder-FEN castling). Whatever the text, the reader either refuses it
// or gives a sound position, from which every legal move leads to a sound
// position.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/tables.h"
#include "board/validate.h"
#include "movegen/generate.h"
#include "notation/fen.h"
#include "rules/legality.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  buildTables();
  return 0;
}

namespace {

void checkReading(const std::string& fen, Variant variant) {
  Position pos;
  std::string error;
  if (!setUpFromFen(fen, pos, error, variant)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (pos.variant != variant) std::abort();
  if (const char* fault = positionFault(pos)) {
    std::fprintf(stderr, "accepted an unsound position: %s\n", fault);
    std::abort();
  }
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  if (generated.kingCaptureFound) std::abort();  // the side not to move is never in check
  for (const MoveEntry* e = list; e < generated.end; ++e) {
    Position child;
    if (!tryMove(pos, e->move, child)) continue;
    if (const char* fault = positionFault(child)) {
      std::fprintf(stderr, "a legal move led to an unsound position: %s\n", fault);
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256) return 0;
  const std::string fen(reinterpret_cast<const char*>(data), size);
  checkReading(fen, Variant::Standard);
  checkReading(fen, Variant::Chess960);
  return 0;
}

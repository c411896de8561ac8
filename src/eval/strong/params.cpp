/*
 * Describes the weight record as a flat run of pairs and turns it into source text that the
 * compiler reads back. One table gives each field's name, first pair, length and layout, and the
 * writer is driven by that table alone. The two copy functions move a whole record to and from the
 * flat form, so a caller can change weights by index and then have them printed. The text is a
 * list of designated initialisers for the braces around Params in params.h, so new numbers take
 * effect only when the program is compiled again.
 */
#include "eval/strong/params.h"

#include <cstdio>
#include <cstring>

namespace {

// Byte offsets and sizes become counts of pairs: pawnSquares follows five single values, so it
// gets first 5 and count 64, and knightSquares starts at 69.
ParamField field(const char* name, std::size_t offset, std::size_t size, ParamShape shape, const char* heading) {
  return {name, static_cast<int>(offset / sizeof(Pair)), static_cast<int>(size / sizeof(Pair)), shape, heading};
}

// Every field once, in the record's order; the names must be the record's.
#define FIELD(member, shape, heading) \
  field(#member, offsetof(EvalParams, member), sizeof(EvalParams::member), ParamShape::shape, heading)

constexpr const char* SquaresHeading = "Piece-square tables, seen from White, rank 8 first as printed.";

}  // namespace

// C++ wants designated initialisers in declaration order, and writeParams emits the fields in this
// order, so a row out of place gives text that does not compile. A null heading keeps the field in
// the group above it.
const ParamField ParamFields[] = {
    FIELD(pawnValue, Single, "Material."),
    FIELD(knightValue, Single, nullptr),
    FIELD(bishopValue, Single, nullptr),
    FIELD(rookValue, Single, nullptr),
    FIELD(queenValue, Single, nullptr),
    FIELD(pawnSquares, Squares, SquaresHeading),
    FIELD(knightSquares, Squares, nullptr),
    FIELD(bishopSquares, Squares, nullptr),
    FIELD(rookSquares, Squares, nullptr),
    FIELD(queenSquares, Squares, nullptr),
    FIELD(kingSquares, Squares, nullptr),
    FIELD(knightMobility, List, "Mobility by the number of squares reached, from none."),
    FIELD(bishopMobility, List, nullptr),
    FIELD(rookMobility, List, nullptr),
    FIELD(queenMobility, List, nullptr),
    FIELD(bishopPair, Single, "Pieces."),
    FIELD(rookOpenFile, Single, nullptr),
    FIELD(rookHalfOpenFile, Single, nullptr),
    FIELD(doubledPawn, Single, "Pawns; passed pawns by rank, rank 1 first."),
    FIELD(isolatedPawn, Single, nullptr),
    FIELD(passedPawn, List, nullptr),
    FIELD(passedKingDistance, Single, nullptr),
    FIELD(passedFreePath, Single, nullptr),
    FIELD(passedOwnKing, List, nullptr),
    FIELD(passedEnemyKing, List, nullptr),
    FIELD(passedSafeAdvance, List, nullptr),
    FIELD(backwardPawn, Single, nullptr),
    FIELD(shieldPawnNear, Single, "King safety."),
    FIELD(shieldPawnFar, Single, nullptr),
    FIELD(openKingFile, Single, nullptr),
    FIELD(kingShelter, List, nullptr),
    FIELD(kingStorm, List, nullptr),
    FIELD(kingDangerUnits, List, nullptr),
    FIELD(kingDangerCap, Single, nullptr),
    FIELD(threatByPawn, Single, "Threats."),
    FIELD(threatByMinor, Single, nullptr),
    FIELD(threatByRook, Single, nullptr),
    FIELD(knightOutpost, Single, "Minor pieces, rooks on the seventh, connected pawns by rank."),
    FIELD(bishopOutpost, Single, nullptr),
    FIELD(minorBehindPawn, Single, nullptr),
    FIELD(bishopPawnSameColour, Single, nullptr),
    FIELD(rookOnSeventh, Single, nullptr),
    FIELD(connectedPawn, List, nullptr),
    FIELD(hangingPiece, Single, "Hanging pieces, safe checks by knight, bishop, rook, queen, space."),
    FIELD(safeCheck, List, nullptr),
    FIELD(space, Single, nullptr),
    FIELD(tempo, Single, "The side to move."),
    FIELD(queenOnSeventh, Single,
          "Queens on the seventh, more threats, minor pieces near their king, a pawnless flank."),
    FIELD(threatMinorByMinor, Single, nullptr),
    FIELD(threatMinorByMajor, Single, nullptr),
    FIELD(threatByKing, Single, nullptr),
    FIELD(weakPawnAttacked, Single, nullptr),
    FIELD(knightKingDistance, Single, nullptr),
    FIELD(bishopKingDistance, Single, nullptr),
    FIELD(pawnlessFlank, Single, nullptr),
    FIELD(knightPawns, Single, "Knights and rooks with the own pawns, a rook shut in by its king."),
    FIELD(rookPawns, Single, nullptr),
    FIELD(trappedRook, Single, nullptr),
};
const int ParamFieldCount = static_cast<int>(sizeof ParamFields / sizeof ParamFields[0]);

#undef FIELD

void paramsToPairs(const EvalParams& params, Pair* pairs) { std::memcpy(pairs, &params, sizeof params); }

EvalParams paramsFromPairs(const Pair* pairs) {
  EvalParams params;
  std::memcpy(&params, pairs, sizeof params);
  return params;
}

std::string writeParams(const EvalParams& params) {
  Pair pairs[ParamCount];
  paramsToPairs(params, pairs);
  std::string text =
      "// The strong evaluation's weights (eval/strong/params.h says what each is), as\n"
      "// kaisla-tune writes them: middlegame, endgame.\n";
  // The longest cell, two ints of eleven characters with the list punctuation, takes 26 characters
  // and the terminator.
  char cell[32];
  for (int f = 0; f < ParamFieldCount; ++f) {
    const ParamField& field = ParamFields[f];
    if (field.heading) text += std::string("\n// ") + field.heading + "\n";
    const Pair* p = pairs + field.first;
    if (field.shape == ParamShape::Single) {
      std::snprintf(cell, sizeof cell, "{%d, %d}", p->mg, p->eg);
      text += std::string(".") + field.name + " = " + cell + ",\n";
      continue;
    }
    text += std::string(".") + field.name + " = {\n";
    // Lists longer than 8 whose length is no multiple of 8 go seven to a line: 14 entries make two
    // full rows and 9 make 7 and 2, while 16 make two rows of 8.
    const int perLine = field.shape == ParamShape::Squares || field.count <= 8 || field.count % 8 == 0 ? 8 : 7;
    // Squares are printed in stored order, with no flip, since element 0 is already a8.
    for (int i = 0; i < field.count; ++i) {
      std::snprintf(cell, sizeof cell, "{%4d,%4d},", p[i].mg, p[i].eg);
      text += (i % perLine == 0 ? "    " : " ") + std::string(cell);
      // The second test ends a short last row; a full last row meets both tests and still gets one
      // line break.
      if (i % perLine == perLine - 1 || i == field.count - 1) text += "\n";
    }
    text += "},\n";
  }
  return text;
}

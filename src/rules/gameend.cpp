/*
 * Judges whether a position ends the game and by which rule. gameEndResult runs the checks in
 * turn, and the first result other than GoesOn stands. The mate and stalemate tests generate moves
 * and look for a legal one, repetition reads the game record, and the remaining draws need only
 * the position itself. The code here keeps no state between calls.
 */
#include "rules/gameend.h"

#include "board/attacks.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "rules/legality.h"

namespace {

constexpr int FiftyMoveLimit = 100;  // half-moves without a capture or a pawn move

}  // namespace

GameResult isCheckmate(const Position& pos, MoveCounters& counters) {
  if (!inCheck(pos, pos.sideToMove)) return GameResult::GoesOn;
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  // The side to move could take the king, so the position is illegal and is not judged as mate.
  if (generated.kingCaptureFound) return GameResult::GoesOn;
  if (hasLegalMove(pos, list, generated.end, counters)) return GameResult::GoesOn;
  return pos.sideToMove == Black ? GameResult::BlackMated : GameResult::WhiteMated;
}

GameResult isStalemate(const Position& pos, MoveCounters& counters) {
  if (inCheck(pos, pos.sideToMove)) return GameResult::GoesOn;
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  if (generated.kingCaptureFound) return GameResult::GoesOn;
  if (generated.end == list) return GameResult::Stalemate;
  return hasLegalMove(pos, list, generated.end, counters) ? GameResult::GoesOn : GameResult::Stalemate;
}

// Castling rights, the en passant square and the side to move must match too; fiftyCounter is left
// out because it differs between recurrences.
bool samePosition(const Position& a, const Position& b) {
  return a.WhiteKing == b.WhiteKing && a.BlackKing == b.BlackKing && a.WhitePawns == b.WhitePawns &&
         a.BlackPawns == b.BlackPawns && a.WhiteKnights == b.WhiteKnights && a.BlackKnights == b.BlackKnights &&
         a.WhiteRookQueens == b.WhiteRookQueens && a.BlackRookQueens == b.BlackRookQueens &&
         a.WhiteBishopQueens == b.WhiteBishopQueens && a.BlackBishopQueens == b.BlackBishopQueens &&
         a.castleRights == b.castleRights && a.epSquare == b.epSquare && a.sideToMove == b.sideToMove;
}

GameResult isRepetition(const Position& pos, const GameRecord& record) {
  const int gamePly = record.gamePly;
  if (gamePly < 6) return GameResult::GoesOn;
  int count = 0;
  // No position from before the last capture or pawn move can recur, so fiftyCounter + 1 entries
  // suffice: a counter of 8 reaches back to gamePly - 9, enough for matches at gamePly - 1, - 5
  // and - 9.
  int budget = pos.fiftyCounter;
  for (int p = gamePly - 1; budget >= 0 && p >= 0 && p >= gamePly - (HistorySize - 1); --p, --budget) {
    if (samePosition(pos, record.GameHistory[p % HistorySize]) && ++count == 3) return GameResult::Repetition;
  }
  return GameResult::GoesOn;
}

GameResult drawByRule(const Position& pos) {
  if (pos.fiftyCounter >= FiftyMoveLimit) return GameResult::FiftyMoves;
  if (pos.WhitePawns | pos.BlackPawns | pos.WhiteRookQueens | pos.BlackRookQueens) return GameResult::GoesOn;
  const int whiteBishops = popCount(pos.WhiteBishopQueens & ~pos.WhiteRookQueens);
  const int blackBishops = popCount(pos.BlackBishopQueens & ~pos.BlackRookQueens);
  const int whiteKnights = popCount(pos.WhiteKnights);
  const int blackKnights = popCount(pos.BlackKnights);
  if (whiteBishops > 1 || blackBishops > 1) return GameResult::GoesOn;
  if ((whiteBishops && whiteKnights) || (blackBishops && blackKnights)) return GameResult::GoesOn;
  if (whiteKnights > 1 || blackKnights > 1) return GameResult::GoesOn;
  return GameResult::NoMatingMaterial;
}

bool isDeadPosition(const Position& pos) {
  if (pos.WhitePawns | pos.BlackPawns | pos.WhiteRookQueens | pos.BlackRookQueens) return false;
  // With rooks and queens ruled out above, the BishopQueens boards hold bishops alone.
  const Bitboard whiteMinors = pos.WhiteKnights | pos.WhiteBishopQueens;
  const Bitboard blackMinors = pos.BlackKnights | pos.BlackBishopQueens;
  // A bare king against at most one minor piece.
  if ((!whiteMinors && popCount(blackMinors) <= 1) || (!blackMinors && popCount(whiteMinors) <= 1)) return true;
  // One bishop each, on squares of the same colour.
  constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ull;
  if (!pos.WhiteKnights && !pos.BlackKnights && popCount(pos.WhiteBishopQueens) == 1 &&
      popCount(pos.BlackBishopQueens) == 1)
    return ((pos.WhiteBishopQueens & DarkSquares) != 0) == ((pos.BlackBishopQueens & DarkSquares) != 0);
  return false;
}

// Mate comes first, so a mating move that also brings fiftyCounter to 100 still wins.
GameResult gameEndResult(const Position& pos, const GameRecord& record, MoveCounters& counters) {
  GameResult result = isCheckmate(pos, counters);
  if (result == GameResult::GoesOn) result = isStalemate(pos, counters);
  if (result == GameResult::GoesOn) result = isRepetition(pos, record);
  if (result == GameResult::GoesOn) {
    result = drawByRule(pos);
    // drawByRule also reports material where mate remains possible, such as knight against knight;
    // only a dead position ends the game here.
    if (result == GameResult::NoMatingMaterial && !isDeadPosition(pos)) result = GameResult::GoesOn;
  }
  return result;
}

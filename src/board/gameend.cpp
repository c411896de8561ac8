/*
 * Decides whether the game has ended, trying mate, stalemate, repetition and then the draw rules,
 * and stopping at the first that applies. The mate and stalemate tests try moves on the position
 * itself and put it back after each trial; the other tests only read it. Announcing a result also
 * clears engineActive, while an undecided game leaves it alone.
 */
#include "board/gameend.h"

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/tables.h"
#include "driver/game.h"
#include "driver/console.h"
#include "movegen/generate.h"
#include "search/state.h"

namespace {

// Whether any generated move of the side to move leaves its king safe. The
// caller has generated into `list` without a king capture.
bool hasLegalMove(Position& pos, const MoveEntry* first, const MoveEntry* end) {
  // makeMove flips the side to move, so the check test takes the mover from this copy. Copying
  // back restores the position, but ply lies outside it and is lowered separately.
  const Position saved = pos;
  for (const MoveEntry* e = first; e < end; ++e) {
    makeMove(pos, e->move);
    const bool legal = !inCheck(pos, saved.sideToMove);
    pos = saved;
    --ply;
    if (legal) return true;
  }
  return false;
}

}  // namespace

int isCheckmate(Position& pos) {
  if (!inCheck(pos, pos.sideToMove)) return GameGoesOn;
  MoveList list;
  const MoveEntry* end = generateMoves(pos, list);
  // A possible king capture means the position itself is illegal, so no result is claimed and the
  // list is not read.
  if (kingCaptureFound) return GameGoesOn;
  if (hasLegalMove(pos, list, end)) return GameGoesOn;
  return pos.sideToMove == Black ? BlackMated : WhiteMated;
}

int isStalemate(Position& pos) {
  if (inCheck(pos, pos.sideToMove)) return GameGoesOn;
  MoveList list;
  const MoveEntry* end = generateMoves(pos, list);
  if (kingCaptureFound) return GameGoesOn;
  if (end == list) return Stalemate;
  return hasLegalMove(pos, list, end) ? GameGoesOn : Stalemate;
}

int samePosition(const Position& a, const Position& b) {
  // A queen stands in both slider sets, so comparing them also tells queens from rooks and
  // bishops. The en-passant square counts even when no pawn can capture there, since every double
  // step sets it.
  return a.WhiteKing == b.WhiteKing && a.BlackKing == b.BlackKing && a.WhitePawns == b.WhitePawns &&
         a.BlackPawns == b.BlackPawns && a.WhiteKnights == b.WhiteKnights && a.BlackKnights == b.BlackKnights &&
         a.WhiteRookQueens == b.WhiteRookQueens && a.BlackRookQueens == b.BlackRookQueens &&
         a.WhiteBishopQueens == b.WhiteBishopQueens && a.BlackBishopQueens == b.BlackBishopQueens &&
         a.castleRights == b.castleRights && a.epSquare == b.epSquare && a.sideToMove == b.sideToMove;
}

int isRepetition(const Position& pos) {
  if (gamePly < 6) return GameGoesOn;
  int count = 0;
  int budget = pos.fiftyCounter;
  // No position from before the last capture or pawn move can recur, so the counter limits the
  // search. With gamePly 20, a counter of 8 and enough history, the loop visits entries 19 down to
  // 11; the HistorySize bound keeps it from reading a ring slot twice.
  for (int p = gamePly - 1; budget >= 0 && p >= 0 && p >= gamePly - (HistorySize - 1); --p, --budget) {
    if (samePosition(pos, GameHistory[p % HistorySize]) && ++count == 3) return Repetition;
  }
  return GameGoesOn;
}

int drawByRule(const Position& pos) {
  if (pos.fiftyCounter >= 100) return FiftyMoves;
  if (pos.WhitePawns | pos.BlackPawns | pos.WhiteRookQueens | pos.BlackRookQueens) return GameGoesOn;
  const int whiteBishops = popCount(pos.WhiteBishopQueens & ~pos.WhiteRookQueens);
  const int blackBishops = popCount(pos.BlackBishopQueens & ~pos.BlackRookQueens);
  const int whiteKnights = popCount(pos.WhiteKnights);
  const int blackKnights = popCount(pos.BlackKnights);
  if (whiteBishops > 1 || blackBishops > 1) return GameGoesOn;
  if ((whiteBishops && whiteKnights) || (blackBishops && blackKnights)) return GameGoesOn;
  if (whiteKnights > 1 || blackKnights > 1) return GameGoesOn;
  return NoMatingMaterial;
}

bool isDeadPosition(const Position& pos) {
  if (pos.WhitePawns | pos.BlackPawns | pos.WhiteRookQueens | pos.BlackRookQueens) return false;
  const Bitboard whiteMinors = pos.WhiteKnights | pos.WhiteBishopQueens;
  const Bitboard blackMinors = pos.BlackKnights | pos.BlackBishopQueens;
  // A bare king against at most one minor piece.
  if ((!whiteMinors && popCount(blackMinors) <= 1) || (!blackMinors && popCount(whiteMinors) <= 1)) return true;
  // One bishop each, on squares of the same colour.
  constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ull;
  // No queens remain here, so the slider sets hold bishops alone. Bishops on c1 and f8 share a
  // colour and the position is dead; with f1 against f8 it is not.
  if (!pos.WhiteKnights && !pos.BlackKnights && popCount(pos.WhiteBishopQueens) == 1 &&
      popCount(pos.BlackBishopQueens) == 1)
    return ((pos.WhiteBishopQueens & DarkSquares) != 0) == ((pos.BlackBishopQueens & DarkSquares) != 0);
  return false;
}

int checkGameEnd(Position& pos) {
  // Mate comes first, so a mating move that brings the fifty-move counter to 100 still wins.
  int code = isCheckmate(pos);
  if (code == 0) code = isStalemate(pos);
  if (code == 0) code = isRepetition(pos);
  if (code == 0) {
    code = drawByRule(pos);
    // Knight against bishop counts as NoMatingMaterial in drawByRule, yet a helped mate exists, so
    // play continues.
    if (code == NoMatingMaterial && !isDeadPosition(pos)) code = GameGoesOn;
  }
  switch (code) {
    case BlackMated: printOut("1-0 {White mates}\n"); break;
    case WhiteMated: printOut("0-1 {Black mates}\n"); break;
    case Stalemate: printOut("1/2-1/2 {Stalemate}\n"); break;
    case Repetition: printOut("1/2-1/2 {Threefold repetition}\n"); break;
    case FiftyMoves: printOut("1/2-1/2 {Draw by fifty rules}\n"); break;
    case NoMatingMaterial: printOut("1/2-1/2 {No mating material}\n"); break;
    default: return GameGoesOn;
  }
  engineActive = false;
  return code;
}

#pragma once
// Checks and position sources shared by the board and move-generation tests.

#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/material.h"
#include "board/position.h"
#include "board/tables.h"
#include "movegen/generate.h"
#include "rules/legality.h"
#include "support/fixtures.h"

// What is wrong with the record: board array and bitboards disagree, an
// aggregate is not the union of its pieces, a king-square field does not
// name its king's square, or the material and square sums are not those of
// the board. Empty when all is well.
inline std::string boardDisagreement(const Position& pos) {
  std::ostringstream why;
  const Bitboard white[6] = {pos.WhiteKing,
                             pos.WhiteRookQueens & pos.WhiteBishopQueens,
                             pos.WhiteRookQueens & ~pos.WhiteBishopQueens,
                             pos.WhiteBishopQueens & ~pos.WhiteRookQueens,
                             pos.WhiteKnights,
                             pos.WhitePawns};
  const Bitboard black[6] = {pos.BlackKing,
                             pos.BlackRookQueens & pos.BlackBishopQueens,
                             pos.BlackRookQueens & ~pos.BlackBishopQueens,
                             pos.BlackBishopQueens & ~pos.BlackRookQueens,
                             pos.BlackKnights,
                             pos.BlackPawns};
  for (int square = 0; square < 64; ++square) {
    int inSets = 0, code = 0;
    for (int kind = 0; kind < 6; ++kind) {
      if (white[kind] >> square & 1) ++inSets, code = kind + 1;
      if (black[kind] >> square & 1) ++inSets, code = -(kind + 1);
    }
    if (inSets > 1 || code != pos.board[square])
      why << "square " << square << ": board " << int(pos.board[square]) << ", bitboards " << code
          << (inSets > 1 ? " (in several sets)" : "") << "\n";
  }
  if (pos.WhitePieces !=
      (pos.WhiteKing | pos.WhitePawns | pos.WhiteKnights | pos.WhiteRookQueens | pos.WhiteBishopQueens))
    why << "WhitePieces is not the union of the white sets\n";
  if (pos.BlackPieces !=
      (pos.BlackKing | pos.BlackPawns | pos.BlackKnights | pos.BlackRookQueens | pos.BlackBishopQueens))
    why << "BlackPieces is not the union of the black sets\n";
  if (pos.WhiteKing != squareMask[pos.whiteKingSquare & 63] || pos.whiteKingSquare > 63)
    why << "whiteKingSquare " << int(pos.whiteKingSquare) << " is not the white king's square\n";
  if (pos.BlackKing != squareMask[pos.blackKingSquare & 63] || pos.blackKingSquare > 63)
    why << "blackKingSquare " << int(pos.blackKingSquare) << " is not the black king's square\n";
  if (pos.epSquare != 0 && rankOf(pos.epSquare) != 2 && rankOf(pos.epSquare) != 5)
    why << "epSquare " << int(pos.epSquare) << " is off the third and sixth ranks\n";
  int material[2] = {0, 0}, squares = 0;
  for (int square = 0; square < 64; ++square) {
    const int code = pos.board[square];
    material[code < 0] += KindValue[code < 0 ? -code : code];
    squares += (code < 0 ? -1 : 1) * pieceSquareTable[code + 6][square];
  }
  if (pos.whiteMaterial != material[0] || pos.blackMaterial != material[1] || pos.squareScore != squares)
    why << "material " << pos.whiteMaterial << " and " << pos.blackMaterial << ", squares " << pos.squareScore
        << ", where the board has " << material[0] << " and " << material[1] << ", " << squares << "\n";
  return why.str();
}

// The rook squares of the rights held (those of a right lost mean nothing).
inline bool sameCastlingRooks(const Position& a, const Position& b) {
  for (int right = 0; right < CastlingRightCount; ++right)
    if ((a.castleRights & (1 << right)) && a.castlingRook[right] != b.castlingRook[right]) return false;
  return true;
}

// Field by field (the record has padding, so no memcmp).
inline bool sameRecord(const Position& a, const Position& b) {
  for (int square = 0; square < 64; ++square)
    if (a.board[square] != b.board[square]) return false;
  return a.WhitePieces == b.WhitePieces && a.BlackPieces == b.BlackPieces && a.WhiteKing == b.WhiteKing &&
         a.BlackKing == b.BlackKing && a.WhitePawns == b.WhitePawns && a.BlackPawns == b.BlackPawns &&
         a.WhiteKnights == b.WhiteKnights && a.BlackKnights == b.BlackKnights &&
         a.WhiteRookQueens == b.WhiteRookQueens && a.BlackRookQueens == b.BlackRookQueens &&
         a.WhiteBishopQueens == b.WhiteBishopQueens && a.BlackBishopQueens == b.BlackBishopQueens &&
         a.sideToMove == b.sideToMove && a.epSquare == b.epSquare && a.castleRights == b.castleRights &&
         a.variant == b.variant && sameCastlingRooks(a, b) && a.whiteKingSquare == b.whiteKingSquare &&
         a.blackKingSquare == b.blackKingSquare && a.castlingBonus == b.castlingBonus &&
         a.fiftyCounter == b.fiftyCounter && a.whiteMaterial == b.whiteMaterial && a.blackMaterial == b.blackMaterial &&
         a.squareScore == b.squareScore;
}

// The generated moves of the side to move that do not leave its king attacked.
inline std::vector<Move> legalMoves(const Position& pos) {
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  std::vector<Move> legal;
  if (generated.kingCaptureFound) return legal;
  for (const MoveEntry* e = list; e < generated.end; ++e) {
    Position child;
    if (tryMove(pos, e->move, child)) legal.push_back(e->move);
  }
  return legal;
}

// Start positions for random games: the initial position, a crowded middle
// game with every kind of special move in reach, and endings with
// promotions, en passant and bare kings close by.
inline const char* const randomGameStarts[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "4k3/1P4p1/8/2pP4/8/8/5p2/R3K2R w KQ c6 0 1",
    "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
};

// Positions met in random games (legal moves only, fixed seed): each game
// runs from one of the starts until no legal move is left or `maxPlies`.
inline std::vector<Position> randomGamePositions(unsigned seed, int count, int maxPlies = 120) {
  std::mt19937 rng(seed);
  std::vector<Position> positions;
  for (int game = 0; static_cast<int>(positions.size()) < count; ++game) {
    Position pos = positionFromFen(randomGameStarts[game % std::size(randomGameStarts)]);
    for (int plies = 0; plies < maxPlies && static_cast<int>(positions.size()) < count; ++plies) {
      positions.push_back(pos);
      const std::vector<Move> moves = legalMoves(pos);
      if (moves.empty()) break;
      playMove(pos, moves[rng() % moves.size()]);
    }
  }
  return positions;
}

// A random, not necessarily legal, placement: two kings and up to `pieces`
// other pieces anywhere (pawns included on the first and eighth ranks),
// random side to move. Board, bitboards, king squares and sums agree.
inline Position randomPlacement(std::mt19937& rng, int pieces) {
  Position pos{};
  auto put = [&pos](int square, int code) {
    const Bitboard mask = squareMask[square];
    pos.board[square] = static_cast<std::int8_t>(code);
    Bitboard* sets[2][7] = {{nullptr, &pos.WhiteKing, &pos.WhiteRookQueens, &pos.WhiteRookQueens,
                             &pos.WhiteBishopQueens, &pos.WhiteKnights, &pos.WhitePawns},
                            {nullptr, &pos.BlackKing, &pos.BlackRookQueens, &pos.BlackRookQueens,
                             &pos.BlackBishopQueens, &pos.BlackKnights, &pos.BlackPawns}};
    const int colour = code < 0, kind = code < 0 ? -code : code;
    *sets[colour][kind] |= mask;
    if (kind == 2) *(colour ? &pos.BlackBishopQueens : &pos.WhiteBishopQueens) |= mask;
    (colour ? pos.BlackPieces : pos.WhitePieces) |= mask;
    if (code == WKING) pos.whiteKingSquare = static_cast<std::uint8_t>(square);
    if (code == BKING) pos.blackKingSquare = static_cast<std::uint8_t>(square);
  };
  auto emptySquare = [&]() {
    for (;;) {
      const int square = static_cast<int>(rng() % 64);
      if (pos.board[square] == 0) return square;
    }
  };
  put(emptySquare(), WKING);
  put(emptySquare(), BKING);
  const int placed = static_cast<int>(rng() % (pieces + 1));
  for (int i = 0; i < placed; ++i) {
    const int kind = 2 + static_cast<int>(rng() % 5);
    put(emptySquare(), rng() % 2 ? kind : -kind);
  }
  pos.sideToMove = static_cast<std::uint8_t>(rng() % 2);
  sumPieceValues(pos);
  return pos;
}

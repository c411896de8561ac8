#include "board/zobrist.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/makemove.h"
#include "movegen/generate.h"
#include "notation/movetext.h"
#include "rules/legality.h"
#include "support/fixtures.h"

namespace {

// The test keys of the Polyglot book format's description (book_format.html),
// each with the moves from the start position that lead to it.
struct KeyCase {
  const char* moves;
  const char* fen;
  Key key;
};
const KeyCase PolyglotCases[] = {
    {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cull},
    {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ull},
    {"e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ull},
    {"e2e4 d7d5 e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ull},
    {"e2e4 d7d5 e4e5 f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ull},
    {"e2e4 d7d5 e4e5 f7f5 e1e2", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ull},
    {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
     0x00fdd303c946bdd9ull},
    {"a2a4 b7b5 h2h4 b5b4 c2c4", "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
     0x3c8123ea7b067637ull},
    {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4",
     0x5c3f9b829b279560ull},
};

TEST(ZobristTest, PolyglotTestKeysFromFen) {
  for (const KeyCase& c : PolyglotCases) EXPECT_EQ(polyglotKey(positionFromFen(c.fen)), c.key) << c.fen;
}

// The same keys reached by the engine's own moves: the en-passant square and
// the castling rights that makeMove leaves must key like the FEN's.
TEST(ZobristTest, PolyglotTestKeysAfterMoves) {
  for (const KeyCase& c : PolyglotCases) {
    Position pos;
    setStartPosition(pos);
    std::istringstream moves(c.moves);
    std::string text;
    while (moves >> text) {
      const MoveEntry e = completeMove(pos, textToMove(text.c_str()));
      ASSERT_NE(movePiece(e.move), 0) << text;
      playMove(pos, e.move);
    }
    EXPECT_EQ(polyglotKey(pos), c.key) << c.moves;
  }
}

// Every number of the table is used once: the 781 are distinct (a pasting
// slip that doubles or drops a line shows here).
TEST(ZobristTest, RandomNumbersAreDistinct) {
  for (int i = 0; i < PolyglotRandomCount; ++i)
    for (int j = i + 1; j < PolyglotRandomCount; ++j) ASSERT_NE(polyglotRandom[i], polyglotRandom[j]) << i << " " << j;
  EXPECT_EQ(polyglotRandom[0], 0x9D39247E33776D41ull);
  EXPECT_EQ(polyglotRandom[PolyglotTurnOffset], 0xF8D626AAAF278509ull);
}

// The key updated move by move equals the key from scratch at every node of
// a small tree, from positions with castling, en passant and promotions.
void expectKeysAlongTree(const Position& pos, Key key, int depth, int& nodes) {
  ASSERT_EQ(key, polyglotKey(pos));
  ++nodes;
  if (depth == 0) return;
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  ASSERT_FALSE(generated.kingCaptureFound);
  for (const MoveEntry* e = list; e != generated.end; ++e) {
    Position child;
    if (!tryMove(pos, e->move, child)) continue;
    expectKeysAlongTree(child, keyAfterMove(key, pos, child, e->move), depth - 1, nodes);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "after " << moveText(e->move);
      return;
    }
  }
}

TEST(ZobristTest, UpdatedKeyEqualsKeyFromScratch) {
  const char* const fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "r3k2r/8/8/8/3pPp2/8/8/R3K1R1 b Qkq e3 0 1",
  };
  for (const char* fen : fens) {
    const Position pos = positionFromFen(fen);
    int nodes = 0;
    expectKeysAlongTree(pos, polyglotKey(pos), 3, nodes);
    EXPECT_GT(nodes, 1000) << fen;
  }
}

// The same by the Chess960 rules, from positions where every kind of
// castling is in reach: the king or the rook staying, the two swapping.
TEST(ZobristTest, UpdatedKeyEqualsKeyFromScratchInChess960) {
  const char* const fens[] = {
      "1r4kr/p6p/8/8/8/8/P6P/1R4KR w HBhb - 0 1",
      "2rkr3/2p1p3/8/8/8/8/2P1P3/2RKR3 w ECec - 0 1",
      "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R b HAha - 0 1",
      "4kr2/8/8/8/8/8/8/4KR2 w Ff - 0 1",
  };
  for (const char* fen : fens) {
    const Position pos = positionFromFen(fen, Variant::Chess960);
    int nodes = 0;
    expectKeysAlongTree(pos, polyglotKey(pos), 3, nodes);
    EXPECT_GT(nodes, 500) << fen;
  }
}

TEST(ZobristTest, NullMoveKeyEqualsKeyFromScratch) {
  for (const KeyCase& c : PolyglotCases) {
    const Position pos = positionFromFen(c.fen);
    Position passed = pos;
    passed.sideToMove ^= 1;
    passed.epSquare = 0;
    EXPECT_EQ(keyAfterNullMove(c.key, pos), polyglotKey(passed)) << c.fen;
  }
}

}  // namespace

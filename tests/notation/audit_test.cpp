/*
 * Builds positions, puts their bitboards and board codes out of step by hand, and checks the lines
 * that auditPosition writes to the log. Each check goes through auditLog, which runs the audit in
 * a fresh TestEngine and hands back the log text, so no messages carry over between calls. The
 * exhaustive test also splits that text with lines to count the messages and check their order. A
 * position whose board and sets agree must give an empty log.
 */
#include "notation/audit.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "board/tables.h"
#include "support/engine_fixture.h"
#include "support/fixtures.h"

namespace {

std::string auditLog(const Position& pos) {
  TestEngine io;
  auditPosition(io->log, pos);
  EXPECT_EQ(io.output(), "");
  return io.log();
}

// std::getline drops the newline and yields no extra element after the last one, so the size
// equals the number of messages; an empty log gives an empty vector.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

Bitboard Position::*const PieceSets[10] = {
    &Position::WhiteKing,         &Position::WhiteKnights,      &Position::WhitePawns,   &Position::WhiteRookQueens,
    &Position::WhiteBishopQueens, &Position::BlackKing,         &Position::BlackKnights, &Position::BlackPawns,
    &Position::BlackRookQueens,   &Position::BlackBishopQueens,
};

TEST(Audit, ConsistentPositionsWriteNothing) {
  Position pos;
  setStartPosition(pos);
  EXPECT_EQ(auditLog(pos), "");
  EXPECT_EQ(auditLog(positionFromFen("r3k2r/1pq2ppp/2n1b3/8/3Pp3/2N5/PP3PPP/R1BQ1RK1 b kq d3 0 12")), "");
}

TEST(Audit, ExamplesOfEachMessageForm) {
  Position pos = positionFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
  pos.WhitePawns |= squareMask[A1];
  EXPECT_EQ(auditLog(pos), "Ruutu: 0 Board: WROOK, bb: WhitePawns\n");

  pos = positionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  // c3 is 2 * 8 + 2 = 18. Two wrong sets on one square give two lines, knights before pawns.
  pos.BlackKnights |= squareMask[C3];
  pos.BlackPawns |= squareMask[C3];
  EXPECT_EQ(auditLog(pos), "Ruutu: 18 Board: tyhj\xE4, bb: BlackKnights\nRuutu: 18 Board: tyhj\xE4, bb: BlackPawns\n");

  // A queen missing from one slider set but in its colour set passes.
  pos = positionFromFen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  pos.WhiteBishopQueens &= squareClearMask[D1];
  EXPECT_EQ(auditLog(pos), "");
}

TEST(Audit, BlackPawnReportsItsMissingColourSetBeforeBlackBishopQueens) {
  Position pos = positionFromFen("4k3/p7/8/8/8/8/8/4K3 w - - 0 1");
  // The missing colour set is reported as "bb: empty" with a comma after the square number; lines
  // about a wrong piece set have no comma there.
  pos.BlackPieces &= squareClearMask[A7];
  pos.BlackBishopQueens |= squareMask[A7];
  EXPECT_EQ(auditLog(pos), "Ruutu: 48, Board: BPAWN, bb: empty\nRuutu: 48 Board: BPAWN, bb: BlackBishopQueens\n");

  // The bishop is the contrast to the pawn above: its colour-set line comes after the wrong-set
  // line.
  pos = positionFromFen("4k3/b7/8/8/8/8/8/4K3 w - - 0 1");
  pos.BlackPieces &= squareClearMask[A7];
  pos.BlackRookQueens |= squareMask[A7];
  EXPECT_EQ(auditLog(pos), "Ruutu: 48 Board: BBISHOP, bb: BlackRookQueens\nRuutu: 48, Board: BBISHOP, bb: empty\n");
}

// Every code on a square that all ten piece sets hold and no colour set:
// each code reports the sets it must not be in, in the fixed order, plus the
// empty line; 128 distinct messages in all.
TEST(Audit, AllMessagesOfEveryCode) {
  const char* names[13] = {"BPAWN", "BKNIGHT", "BBISHOP", "BROOK",   "BQUEEN",  "BKING", "tyhj\xE4",
                           "WKING", "WQUEEN",  "WROOK",   "WBISHOP", "WKNIGHT", "WPAWN"};
  std::set<std::string> distinct;
  for (int code = -6; code <= 6; ++code) {
    SCOPED_TRACE(code);
    Position pos;
    clearPosition(pos);
    pos.board[D4] = static_cast<std::int8_t>(code);
    for (Bitboard Position::*set : PieceSets) pos.*set |= squareMask[D4];
    const std::vector<std::string> got = lines(auditLog(pos));
    // An ordinary piece belongs in one of the ten sets: nine wrong sets plus the empty line make
    // 10. A queen belongs in two: 8 + 1 = 9. An empty square has ten wrong sets and no empty line.
    // In all 10 * 10 + 2 * 9 + 10 = 128.
    const int expected = code == 0 ? 10 : (code == WQUEEN || code == BQUEEN) ? 9 : 10;
    // Must stop the test on failure, since got[8] and got.back() below need the elements to exist.
    ASSERT_EQ(static_cast<int>(got.size()), expected);
    for (const std::string& line : got) {
      EXPECT_NE(line.find(names[code + 6]), std::string::npos) << line;
      distinct.insert(line);
    }
    const std::string empty = "Ruutu: 27, Board: " + std::string(names[code + 6]) + ", bb: empty";
    // A black pawn has eight wrong sets ahead of BlackBishopQueens, at indices 0 to 7, so its
    // empty line is at 8 and BlackBishopQueens follows at 9.
    if (code == BPAWN) {
      EXPECT_EQ(got[8], empty);
    } else if (code != 0) {
      EXPECT_EQ(got.back(), empty);
    }
  }
  EXPECT_EQ(distinct.size(), 128u);
}

TEST(Audit, CodesThatAreNoPieceAreSkipped) {
  Position pos = positionFromFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
  pos.board[D4] = 7;
  pos.WhitePawns |= squareMask[D4];
  EXPECT_EQ(auditLog(pos), "");
}

}  // namespace

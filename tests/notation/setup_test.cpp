#include "notation/setup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/tables.h"
#include "notation/display.h"
#include "support/engine_fixture.h"
#include "support/fixtures.h"

namespace {

void expectSamePosition(const Position& actual, const Position& expected) {
  EXPECT_EQ(0, std::memcmp(actual.board, expected.board, sizeof actual.board));
  EXPECT_EQ(actual.WhitePieces, expected.WhitePieces);
  EXPECT_EQ(actual.BlackPieces, expected.BlackPieces);
  EXPECT_EQ(actual.WhiteKing, expected.WhiteKing);
  EXPECT_EQ(actual.BlackKing, expected.BlackKing);
  EXPECT_EQ(actual.WhitePawns, expected.WhitePawns);
  EXPECT_EQ(actual.BlackPawns, expected.BlackPawns);
  EXPECT_EQ(actual.WhiteKnights, expected.WhiteKnights);
  EXPECT_EQ(actual.BlackKnights, expected.BlackKnights);
  EXPECT_EQ(actual.WhiteRookQueens, expected.WhiteRookQueens);
  EXPECT_EQ(actual.BlackRookQueens, expected.BlackRookQueens);
  EXPECT_EQ(actual.WhiteBishopQueens, expected.WhiteBishopQueens);
  EXPECT_EQ(actual.BlackBishopQueens, expected.BlackBishopQueens);
  EXPECT_EQ(actual.sideToMove, expected.sideToMove);
  EXPECT_EQ(actual.epSquare, expected.epSquare);
  EXPECT_EQ(actual.castleRights, expected.castleRights);
}

std::string boardStringOf(const Position& pos) {
  char text[BoardStringLength + 1];
  boardString(pos, text);
  return text;
}

Position startPosition(int sideToMove = White) {
  Position pos;
  setStartPosition(pos);
  pos.sideToMove = static_cast<std::uint8_t>(sideToMove);
  return pos;
}

TEST(EditMode, BuildsAPositionAndLogsItOnce) {
  const std::string script = "#\nKe1\nQd1\nc\nKe8\n.\n";
  TestEngine io(script + "after\n");
  Position pos = startPosition(Black);
  EXPECT_TRUE(editPosition(io->console, io->log, pos));

  expectSamePosition(pos, positionFromFen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1"));
  EXPECT_EQ(pos.whiteKingSquare, E1);
  EXPECT_EQ(pos.blackKingSquare, E8);
  EXPECT_EQ(io.log(), script + boardStringOf(pos));
  EXPECT_EQ(io.output(), "");

  // The queen leaves the board and both slider sets.
  io.feed("xd1\n.\n");
  EXPECT_TRUE(editPosition(io->console, io->log, pos));
  expectSamePosition(pos, positionFromFen("4k3/8/8/8/8/8/8/4K3 b - - 0 1"));
}

TEST(EditMode, IgnoresLinesThatPlaceNothing) {
  // Not piece lines: a rank 9, an unknown letter, a lower-case letter, "C",
  // "#" with a blank. Two "c" lines leave White placing; text after the square is ignored.
  TestEngine io("#\nPa9\nZb2\npa2\nC\n# \nc\nc\nRa1 and more\nKe1\nc\nKe8\n.\n");
  Position pos = startPosition();
  EXPECT_TRUE(editPosition(io->console, io->log, pos));
  expectSamePosition(pos, positionFromFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
}

TEST(EditMode, KeepsRightsOnlyWithKingAndRookAtHome) {
  // Without "#" the start position's rights survive edit mode, except those
  // whose rook or king has gone.
  TestEngine io("xh1\nxe8\nKd8\nc\nKd8\n.\n");
  Position pos = startPosition();
  EXPECT_TRUE(editPosition(io->console, io->log, pos));
  EXPECT_EQ(pos.castleRights, WhiteLong);
  EXPECT_EQ(io.log().substr(io.log().size() - 7), "101000\n");
}

TEST(EditMode, SeveralKingsAndNone) {
  TestEngine io("#\nKe1\nKh1\nc\nKa8\nxa8\n.\n");
  Position pos = startPosition();
  EXPECT_TRUE(editPosition(io->console, io->log, pos));
  EXPECT_EQ(pos.WhiteKing, squareMask[E1] | squareMask[H1]);
  EXPECT_EQ(pos.whiteKingSquare, H1);  // the last king placed
  EXPECT_EQ(pos.BlackKing, 0u);
  EXPECT_EQ(pos.blackKingSquare, A8);  // removing a king leaves the field
}

TEST(EditMode, EndOfInputLeavesWithoutTheBoardString) {
  TestEngine io("#\nKe1\n");
  Position pos = startPosition();
  EXPECT_FALSE(editPosition(io->console, io->log, pos));
  EXPECT_EQ(io.log(), "#\nKe1\n");
}

TEST(BoardStringSetUp, RestoresWhatWasLogged) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b Kq e3 0 3",
      "rnbqkbnr/pp1ppppp/8/1Pp5/8/8/P1PPPPPP/RNBQKBNR w KQkq c6 0 3",
      "8/8/3k4/8/8/3K4/8/8 b - - 0 1",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    const Position expected = positionFromFen(fen);
    Position pos = startPosition();
    pos.fiftyCounter = 17;
    setupFromBoardString(pos, boardStringOf(expected).c_str());
    expectSamePosition(pos, expected);
    EXPECT_EQ(pos.fiftyCounter, 17);  // not part of the line
  }
}

TEST(BoardStringSetUp, OddCharactersMeanEmptyWhiteNone) {
  std::string line = boardStringOf(startPosition());
  line[A1] = 'x';
  line[E8] = 'K';  // a second white king, placed last
  line[64] = '2';
  line[66] = 'y';
  Position pos = startPosition(Black);
  setupFromBoardString(pos, line.c_str());
  EXPECT_EQ(pos.board[A1], 0);
  EXPECT_EQ(pos.board[E8], WKING);
  EXPECT_EQ(pos.WhiteKing, squareMask[E1] | squareMask[E8]);
  EXPECT_EQ(pos.whiteKingSquare, E8);
  EXPECT_EQ(pos.BlackKing, 0u);
  EXPECT_EQ(pos.sideToMove, White);
  // White long unreadable, White short taken by the second king, Black without a king.
  EXPECT_EQ(pos.castleRights, 0);
}

TEST(BoardStringSetUp, EnPassantDigitNeedsAPawnThatJustPassed) {
  struct Case {
    const char* fen;
    char digit;
    int epSquare;
  };
  const Case cases[] = {
      {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", '4', E6},  {"4k3/8/8/8/4P3/8/8/4K3 b - - 0 1", '4', E3},
      {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", '4', 0},    // the pawn in front is White's own
      {"4k3/8/4n3/4p3/8/8/8/4K3 w - - 0 1", '4', 0},  // the square passed over is occupied
      {"4k3/8/8/8/4P3/8/8/4K3 w - - 0 1", '4', 0},    // White to move: the square is e6
      {"4k3/8/8/p7/8/8/8/4K3 w - - 0 1", '0', 0},     // the a-file cannot be told from none
      {"4k3/8/8/7p/8/8/8/4K3 w - - 0 1", '7', H6},   {"4k3/8/8/7p/8/8/8/4K3 w - - 0 1", '8', 0},
      {"4k3/8/8/7p/8/8/8/4K3 w - - 0 1", 'a', 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " digit " + c.digit);
    std::string line = boardStringOf(positionFromFen(c.fen));
    line[65] = c.digit;
    Position pos = startPosition();
    setupFromBoardString(pos, line.c_str());
    EXPECT_EQ(pos.epSquare, c.epSquare);
  }
}

TEST(BoardStringSetUp, CastlingRightsNeedKingAndRookAtHome) {
  struct Case {
    const char* fen;  // its castling field is ignored: the line claims all four rights
    int rights;
  };
  const Case cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", WhiteShort | WhiteLong | BlackShort | BlackLong},
      {"r3k2r/8/8/8/8/8/8/R4K1R w - - 0 1", BlackShort | BlackLong},
      {"1r2k2r/8/8/8/8/8/8/R3K3 w - - 0 1", WhiteLong | BlackShort},
      {"r3k2R/8/8/8/8/8/8/r3K2R w - - 0 1", WhiteShort | BlackLong},  // rooks of the wrong colour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    std::string line = boardStringOf(positionFromFen(c.fen));
    line.replace(66, 4, "1111");
    Position pos = startPosition();
    setupFromBoardString(pos, line.c_str());
    EXPECT_EQ(pos.castleRights, c.rights);
  }

  // A second king of a side, wherever it stands, takes that side's rights:
  // the generator would castle it from its own square.
  std::string line = boardStringOf(positionFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
  line[A1] = 'K';
  Position pos = startPosition();
  setupFromBoardString(pos, line.c_str());
  EXPECT_EQ(pos.castleRights, BlackShort | BlackLong);
}

}  // namespace

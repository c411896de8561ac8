/*
 * Checks the two printed forms of a position: the one-line board string, which goes to the log,
 * and the framed diagram, which goes to the console. The string runs from a1 to h8, while the
 * diagram starts with the eighth rank. Positions come from the start array, from FEN, or from
 * moves made through play.
 */
#include "notation/display.h"

#include <gtest/gtest.h>

#include "board/makemove.h"
#include "notation/movetext.h"
#include "support/engine_fixture.h"
#include "support/fixtures.h"

namespace {

// The returned length must equal the distance to the first zero byte, so it leaves out the
// terminator, for which the buffer has one extra byte.
std::string boardStringOf(const Position& pos) {
  char text[BoardStringLength + 1];
  const int length = boardString(pos, text);
  EXPECT_EQ(length, static_cast<int>(std::string(text).size()));
  return text;
}

// textToMove knows only the squares, so completeMove has to add the piece codes and flags before
// playMove. Legality is not tested on the way, so the text must be a legal move.
void play(Position& pos, const char* text) { playMove(pos, completeMove(pos, textToMove(text)).move); }

TEST(BoardString, StartPositionAndAfterADoubleStep) {
  Position pos;
  setStartPosition(pos);
  // 64 squares, then side to move (1 for White), en-passant file, four castling digits and a
  // newline: 71 characters.
  const std::string start = "RNBQKBNRPPPPPPPP" + std::string(32, '0') + "pppppppprnbqkbnr" + "101111\n";
  EXPECT_EQ(boardStringOf(pos), start);

  play(pos, "e2e4");
  const std::string line = boardStringOf(pos);
  ASSERT_EQ(line.size(), 71u);
  // Square constants index the string directly, as the squares come first and in board order.
  EXPECT_EQ(line[E4], 'P');
  EXPECT_EQ(line[E2], '0');
  EXPECT_EQ(line.substr(64), "041111\n");  // Black to move, en passant on the e-file
}

TEST(BoardString, FieldsOfAnOddPosition) {
  // An a-file en-passant square writes the same digit as none.
  Position pos = positionFromFen("4k3/8/8/8/Pp6/8/8/4K2R b K a3 0 1");
  // The castling digits run white long, white short, black long, black short, so a lone K sets the
  // second one; FEN's KQkq order differs.
  EXPECT_EQ(boardStringOf(pos).substr(64), "000100\n");
  pos = positionFromFen("r3k3/8/8/8/8/8/8/4K3 w q - 0 1");
  EXPECT_EQ(boardStringOf(pos).substr(64), "100010\n");
  // A code that is no piece writes nothing.
  pos.board[H1] = 9;
  // One character fewer than 71: everything after h1, the fields included, moves one place to the
  // left.
  EXPECT_EQ(boardStringOf(pos).size(), 70u);
}

TEST(BoardDisplay, DiagramOnOutputAndANewlineInTheLog) {
  TestEngine io;
  Position pos;
  setStartPosition(pos);
  play(pos, "e2e4");
  showBoard(io->console, io->log, pos);
  const std::string frame = "+---+---+---+---+---+---+---+---+\n";
  const std::string expected = frame + "|*R |*N |*B |*Q |*K |*B |*N |*R |\n" +  //
                               frame + "|*P |*P |*P |*P |*P |*P |*P |*P |\n" +  //
                               frame + "|   |   |   |   |   |   |   |   |\n" +  //
                               frame + "|   |   |   |   |   |   |   |   |\n" +  //
                               frame + "|   |   |   |   | P |   |   |   |\n" +  //
                               frame + "|   |   |   |   |   |   |   |   |\n" +  //
                               frame + "| P | P | P | P |   | P | P | P |\n" +  //
                               frame + "| R | N | B | Q | K | B | N | R |\n" +  //
                               frame + "\n";
  EXPECT_EQ(io.output(), expected);
  EXPECT_EQ(io.log(), "\n");
}

TEST(BoardDisplay, LogPositionWritesTheBoardStringLine) {
  TestEngine io;
  Position pos;
  setStartPosition(pos);
  logPosition(io->log, pos);
  // The string ends in its own newline, so logPosition adds nothing to it.
  EXPECT_EQ(io.log(), boardStringOf(pos));
  EXPECT_EQ(io.output(), "");
}

}  // namespace

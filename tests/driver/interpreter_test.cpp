/*
 * Feeds scripts of protocol lines to the command interpreter and checks what they leave behind:
 * the position, the global game and clock state, and the text on output and in the log. A
 * ProtocolStreams object swaps the streams in, so it must exist before the interpreter runs. In
 * these scripts a result of 1 means the input ended or quit was read, and 0 that the engine has a
 * move to answer.
 */
#include "driver/interpreter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/gameend.h"
#include "driver/game.h"
#include "driver/streams.h"
#include "driver/timecontrol.h"
#include "search/state.h"
#include "support/fixtures.h"

namespace {

class Interpreter : public testing::Test {
 protected:
  // Clock settings, the move list and the flags are globals, so they would leak from one test into
  // the next without this reset.
  void SetUp() override {
    resetEngineState();
    newGame(pos);
  }
  Position pos;
};

TEST_F(Interpreter, CommandsNeedTheWholeLineOrTheirPrefix) {
  ProtocolStreams io("levelx 12 5 3\ntimes 777\nmtt 9\notim 1\nresult 1-0 {White mates}\nquit \ndrawn\nquit");
  EXPECT_EQ(interpretCommands(pos), 1);  // the end of input, not "quit" without its newline
  EXPECT_EQ(movesPerControl, 12);
  EXPECT_EQ(incrementSeconds, 3);
  EXPECT_EQ(timeLeft, 777);
  EXPECT_EQ(movesToTimecheck, 9);
  // The rejected line is echoed with its own newline, which gives the blank line before STM. The
  // last "quit" has none, so no blank line follows it.
  EXPECT_EQ(io.output(),
            "Illegal move: quit \n\nSTM=0\n"
            "Illegal move: drawn\n\nSTM=0\n"
            "Illegal move: quit\nSTM=0\n");
}

TEST_F(Interpreter, LongLinesArePiecesOf81Characters) {
  // 81 characters of move text, then the rest of the line on its own: "quit".
  ProtocolStreams io("e2e4" + std::string(77, ' ') + "quit\nnew\n");
  EXPECT_EQ(interpretCommands(pos), 1);
  EXPECT_EQ(io.output(), "Illegal move: e2e4" + std::string(77, ' ') + "\nSTM=0\n");
  EXPECT_TRUE(firstMoveRejected);  // "new" was never read
}

// Were "black" obeyed, e2e4 would be illegal; were "go" obeyed, the call would return before any
// move was played, with gamePly still 0.
TEST_F(Interpreter, ARejectedFirstMoveHoldsBackGoWhiteAndBlack) {
  ProtocolStreams io("force\nping 1\nblack\ngo\ne2e4\n");
  EXPECT_EQ(interpretCommands(pos), 0);  // answers e2e4, not "go"
  EXPECT_EQ(gamePly, 1);
  EXPECT_STREQ(movesPlayed, "e2e4");
  EXPECT_TRUE(engineActive);
  EXPECT_FALSE(firstMoveRejected);
  EXPECT_EQ(io.output(), "Illegal move: ping 1\n\nSTM=0\n");
}

TEST_F(Interpreter, WhiteAndBlackSetTheSideToMove) {
  struct Case {
    const char* script;
    int side;
  };
  // In the last script e2e4 leaves Black to move, so White at the end proves that "white" was
  // obeyed after the rejection.
  const Case cases[] = {
      {"black\n", Black},
      {"black\nwhite\n", White},
      {"xyz\nblack\n", White},                // held back after a rejected first move
      {"xyz\nnew\nblack\n", Black},          // until "new"
      {"force\ne2e4\nxyz\nwhite\n", White},  // a rejection after the first ply holds nothing back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A rejection left by one script would hold back the commands of the next.
    resetEngineState();
    newGame(pos);
    ProtocolStreams io(c.script);
    EXPECT_EQ(interpretCommands(pos), 1);
    EXPECT_EQ(pos.sideToMove, c.side);
  }
}

TEST_F(Interpreter, AMoveIsMatchedOnItsSquaresOnly) {
  pos = positionFromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  // After e1e2 it is Black's turn; "white" hands the move back so that the pawn can promote
  // without a Black reply.
  ProtocolStreams io("force\ne1e2\nwhite\ne7e8n\n");
  EXPECT_EQ(interpretCommands(pos), 1);
  EXPECT_EQ(pos.board[E8], WQUEEN);  // the generated queen promotion, whatever the letter
  EXPECT_EQ(gamePly, 2);
  EXPECT_STREQ(movesPlayed, "e1e2 e7e8");
  const std::string log = io.log();
  EXPECT_NE(log.find("e7e8n\ne7e8 00000000"), std::string::npos) << log;  // compared moves, then the board
}

TEST_F(Interpreter, IllegalMoveLinesOnOutputAndInTheLog) {
  ProtocolStreams io("force\ne2e4\ne2e4\n");
  EXPECT_EQ(interpretCommands(pos), 1);
  EXPECT_EQ(io.output(), "Illegal move: e2e4\n\nSTM=1\n");
  const std::string log = io.log();
  // All of Black's moves were compared before the rejection.
  EXPECT_NE(log.find("g8h6 Illegal move: e2e4\n\nSTM=1, current ply=1\n"), std::string::npos) << log;
  EXPECT_FALSE(firstMoveRejected);  // rejected after the first ply
}

TEST_F(Interpreter, DrawOffersFollowTheLastSearchScore) {
  struct Case {
    int plies, side, score;
    bool accepted;
  };
  // Past 20 plies, White accepts only above 200 and Black only below it, so exactly 200 is refused
  // by both. At 20 plies even -500 is refused for Black, a score that would do one ply later.
  const Case cases[] = {
      {21, White, 201, true},  {21, White, 200, false}, {21, Black, 199, true},
      {21, Black, 200, false}, {20, Black, -500, false}, {21, Black, Unscored, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plies << " plies, side " << c.side << ", score " << c.score);
    ProtocolStreams io;
    engineActive = true;
    gamePly = c.plies;
    pos.sideToMove = static_cast<std::uint8_t>(c.side);
    pvTable[0][0] = BlankEntry;
    setScore(pvTable[0][0], c.score);
    answerDrawOffer(pos);
    EXPECT_EQ(io.output(), c.accepted ? "offer draw\n" : "");
    EXPECT_EQ(engineActive, !c.accepted);
  }
}

TEST_F(Interpreter, NewGameKeepsOnlyTheClock) {
  ProtocolStreams io("force\nlevel 30 1 0\ne2e4\nedit\n.\nnew\n");
  bookAvailable = false;
  // A stale entry, so that the check below can tell whether "new" cleared the table.
  pvTable[0][0].move = 12345;
  EXPECT_EQ(interpretCommands(pos), 1);
  Position start;
  newGame(start);
  EXPECT_EQ(0, std::memcmp(pos.board, start.board, sizeof pos.board));
  EXPECT_TRUE(samePosition(pos, start));
  EXPECT_EQ(pos.WhitePieces | pos.BlackPieces, start.WhitePieces | start.BlackPieces);
  EXPECT_EQ(pos.whiteKingSquare, E1);
  EXPECT_EQ(pos.blackKingSquare, E8);
  EXPECT_EQ(pos.fiftyCounter, 0);
  EXPECT_EQ(gamePly, 0);
  EXPECT_STREQ(movesPlayed, "");
  EXPECT_TRUE(engineActive);
  EXPECT_FALSE(useBook);  // copied from bookAvailable
  EXPECT_EQ(pvTable[0][0].move, BlankEntry.move);
  EXPECT_EQ(movesPerControl, 30);
}

TEST_F(Interpreter, SetUpsSwitchTheBookOff) {
  // 16 + 32 + 16 characters give the 64 squares, and six digits follow. At 70 characters the line
  // is still read in one piece.
  const std::string line = "RNBQKBNRPPPPPPPP" + std::string(32, '0') + "pppppppprnbqkbnr" + "101111\n";
  for (const std::string& script : {std::string("edit\n.\n"), line}) {
    ProtocolStreams io(script);
    useBook = true;
    EXPECT_EQ(interpretCommands(pos), 1);
    EXPECT_FALSE(useBook);
  }
}

TEST_F(Interpreter, FullMovesPlayedSwitchesTheBookOff) {
  // Padding stops once five more characters would reach MovesPlayedSize - 1. There is still room
  // for " e2e4" but not for e7e5, which is played on the board (gamePly 2) and left out of the
  // text.
  std::string played = "e2e4";
  while (played.size() + 5 < MovesPlayedSize - 1) played += " a1a1";
  std::strcpy(movesPlayed, played.c_str());
  ProtocolStreams io("force\ne2e4\ne7e5\n");
  EXPECT_EQ(interpretCommands(pos), 1);
  EXPECT_EQ(gamePly, 2);
  EXPECT_EQ(std::string(movesPlayed), played + " e2e4");
  EXPECT_FALSE(useBook);
}

}  // namespace

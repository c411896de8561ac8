/*
 * Runs xboard command scripts through an in-process engine and checks what the command interpreter
 * leaves behind: its return value, the replies on output, the log, and the game, clock and search
 * state. A script goes in through feed or the TestEngine constructor; interpretCommands then reads
 * lines until the engine has to move, a quit line comes or the input ends. State set by hand must
 * be in place before that call, as one call works through the script.
 */
#include "protocol/xboard1.h"

#include <gtest/gtest.h>

#include <cstring>

#include "board/validate.h"
#include "rules/gameend.h"
#include "support/engine_fixture.h"
#include "support/fixtures.h"

namespace {

class Interpreter : public testing::Test {
 protected:
  TestEngine io;
  // The references below all lead into io, so io has to stay declared first: members are
  // initialised in declaration order, and game, pos and time are reached through engine.
  Engine& engine = *io;
  Game& game = engine.game;
  Position& pos = game.position;
  TimeControl& time = engine.time;
};

TEST_F(Interpreter, CommandsNeedTheWholeLineOrTheirPrefix) {
  io.feed("levelx 12 5 3\ntimes 777\nmtt 9\notim 1\nresult 1-0 {White mates}\nquit \ndrawn\nquit");
  EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);  // the end of input, not "quit" without its newline
  EXPECT_EQ(time.movesPerControl, 12);
  EXPECT_EQ(time.incrementSeconds, 3);
  EXPECT_EQ(time.timeLeft, 777);
  EXPECT_EQ(time.movesToTimecheck, 9);
  // A rejected line is echoed with its own newline, so a blank line follows it. The last "quit"
  // came without a newline and therefore shows none.
  EXPECT_EQ(io.output(),
            "Illegal move: quit \n\nSTM=0\n"
            "Illegal move: drawn\n\nSTM=0\n"
            "Illegal move: quit\nSTM=0\n");
}

TEST_F(Interpreter, LongLinesArePiecesOf81Characters) {
  // 81 characters of move text, then the rest of the line on its own: "quit".
  io.feed("e2e4" + std::string(77, ' ') + "quit\nnew\n");
  EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);
  EXPECT_EQ(io.output(), "Illegal move: e2e4" + std::string(77, ' ') + "\nSTM=0\n");
  EXPECT_TRUE(game.firstMoveRejected);  // "new" was never read
}

TEST_F(Interpreter, ARejectedFirstMoveHoldsBackGoWhiteAndBlack) {
  io.feed("force\nping 1\nblack\ngo\ne2e4\n");
  EXPECT_EQ(interpretCommands(engine), Interpreted::EngineMoves);  // answers e2e4, not "go"
  // One ply and the text e2e4 prove that control came back after the move; a "go" that took effect
  // at once would have returned with no ply played.
  EXPECT_EQ(game.record.gamePly, 1);
  EXPECT_STREQ(game.movesPlayed, "e2e4");
  EXPECT_TRUE(game.engineActive);
  EXPECT_FALSE(game.firstMoveRejected);
  EXPECT_EQ(io.output(), "Illegal move: ping 1\n\nSTM=0\n");
}

TEST_F(Interpreter, WhiteAndBlackSetTheSideToMove) {
  struct Case {
    const char* script;
    int side;
  };
  // In the last case Black is to move after e2e4, so ending with White shows that "white" was
  // obeyed although xyz had just been rejected.
  const Case cases[] = {
      {"black\n", Black},
      {"black\nwhite\n", White},
      {"xyz\nblack\n", White},               // held back after a rejected first move
      {"xyz\nnew\nblack\n", Black},          // until "new"
      {"force\ne2e4\nxyz\nwhite\n", White},  // a rejection after the first ply holds nothing back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    TestEngine fresh(c.script);
    EXPECT_EQ(interpretCommands(*fresh), Interpreted::Quit);
    EXPECT_EQ(fresh->game.position.sideToMove, c.side);
  }
}

TEST_F(Interpreter, AMoveIsMatchedOnItsSquaresAndPromotesToThePieceItNames) {
  struct Case {
    const char* text;
    int piece;  // on e8 afterwards
  };
  const Case cases[] = {{"e7e8", WQUEEN},   {"e7e8q", WQUEEN}, {"e7e8r", WROOK}, {"e7e8b", WBISHOP},
                        {"e7e8n", WKNIGHT}, {"e7e8k", WQUEEN}, {"e7e8x", WQUEEN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // After e1e2 it is Black's turn, so "white" hands the move back and the promotion becomes the
    // second ply. The king step also empties the first rank, which is why the board string in the
    // log begins with eight zeros.
    TestEngine fresh(std::string("force\ne1e2\nwhite\n") + c.text + "\n");
    Game& g = fresh->game;
    g.position = positionFromFen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(interpretCommands(*fresh), Interpreted::Quit);
    EXPECT_EQ(g.position.board[E8], c.piece);
    EXPECT_EQ(positionFault(g.position), nullptr);
    EXPECT_EQ(g.record.gamePly, 2);
    EXPECT_STREQ(g.movesPlayed, "e1e2 e7e8");
    const std::string log = fresh.log();
    EXPECT_NE(log.find("\ne7e8 00000000"), std::string::npos) << log;  // compared moves, then the board
  }
  // A letter after a move that promotes nothing changes nothing.
  io.feed("force\ne2e4q\n");
  EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);
  EXPECT_EQ(pos.board[E4], WPAWN);
}

TEST_F(Interpreter, IllegalMoveLinesOnOutputAndInTheLog) {
  // The second e2e4 is Black's turn to answer and fits none of Black's moves, so the rejection
  // comes at ply 1 with STM=1.
  io.feed("force\ne2e4\ne2e4\n");
  EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);
  EXPECT_EQ(io.output(), "Illegal move: e2e4\n\nSTM=1\n");
  const std::string log = io.log();
  // All of Black's moves were compared before the rejection.
  EXPECT_NE(log.find("g8h6 Illegal move: e2e4\n\nSTM=1, current ply=1\n"), std::string::npos) << log;
  EXPECT_FALSE(game.firstMoveRejected);  // rejected after the first ply
}

TEST_F(Interpreter, DrawOffersFollowTheLastSearchScore) {
  struct Case {
    int plies, side, score;
    bool accepted;
  };
  // The cases pin both limits: 21 plies are enough and 20 are not, White needs a score above 200
  // and Black one below it, so exactly 200 is refused for either side. Accepting also switches the
  // engine off.
  const Case cases[] = {
      {21, White, 201, true},  {21, White, 200, false},  {21, Black, 199, true},
      {21, Black, 200, false}, {20, Black, -500, false}, {21, Black, Unscored, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plies << " plies, side " << c.side << ", score " << c.score);
    TestEngine fresh;
    Game& g = fresh->game;
    g.record.gamePly = c.plies;
    g.position.sideToMove = static_cast<std::uint8_t>(c.side);
    fresh->lastScore = c.score;
    answerDrawOffer(*fresh);
    EXPECT_EQ(fresh.output(), c.accepted ? "offer draw\n" : "");
    EXPECT_EQ(g.engineActive, !c.accepted);
  }
}

TEST_F(Interpreter, NewGameKeepsOnlyTheClock) {
  io.feed("force\nlevel 30 1 0\ne2e4\nedit\n.\nnew\n");
  game.bookAvailable = false;
  engine.lastScore = 12345;
  // The history table is indexed by from-square times 64 plus to-square; one nonzero entry is
  // enough to show that "new" clears it.
  engine.classic.history.historyWhite[E2 * 64 + E4] = 99;
  EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);
  Position start;
  setStartPosition(start);
  // The board array needs its own comparison because samePosition does not look at it.
  EXPECT_EQ(0, std::memcmp(pos.board, start.board, sizeof pos.board));
  EXPECT_TRUE(samePosition(pos, start));
  EXPECT_EQ(pos.WhitePieces | pos.BlackPieces, start.WhitePieces | start.BlackPieces);
  EXPECT_EQ(pos.whiteKingSquare, E1);
  EXPECT_EQ(pos.blackKingSquare, E8);
  EXPECT_EQ(pos.fiftyCounter, 0);
  EXPECT_EQ(game.record.gamePly, 0);
  EXPECT_TRUE(samePosition(game.record.threePliesBack, start));
  EXPECT_STREQ(game.movesPlayed, "");
  EXPECT_TRUE(game.engineActive);
  EXPECT_FALSE(game.useBook);  // copied from bookAvailable
  EXPECT_EQ(engine.lastScore, Unscored);
  EXPECT_EQ(engine.classic.history.historyWhite[E2 * 64 + E4], 0);
  EXPECT_EQ(time.movesPerControl, 30);
}

TEST_F(Interpreter, SetUpsSwitchTheBookOff) {
  // The 64 squares run from the first rank to the eighth; the six flags after them mean White to
  // move, no en-passant square and all four castling rights.
  const std::string line = "RNBQKBNRPPPPPPPP" + std::string(32, '0') + "pppppppprnbqkbnr" + "101111\n";
  for (const std::string& script : {std::string("edit\n.\n"), line}) {
    io.feed(script);
    // Set again on each pass, since the script before has just switched it off.
    game.useBook = true;
    EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);
    EXPECT_FALSE(game.useBook);
  }
}

TEST_F(Interpreter, FullMovesPlayedSwitchesTheBookOff) {
  // Fills the text until just one more move fits. With a size of 1400 the loop stops at 1394
  // characters; " e2e4" makes 1399 and leaves room for the terminating zero, so " e7e5" no longer
  // fits. That move is still played, but its text is dropped and the book goes off.
  std::string played = "e2e4";
  while (played.size() + 5 < MovesPlayedSize - 1) played += " a1a1";
  std::strcpy(game.movesPlayed, played.c_str());
  game.useBook = true;
  io.feed("force\ne2e4\ne7e5\n");
  EXPECT_EQ(interpretCommands(engine), Interpreted::Quit);
  EXPECT_EQ(game.record.gamePly, 2);
  EXPECT_EQ(std::string(game.movesPlayed), played + " e2e4");
  EXPECT_FALSE(game.useBook);
}

}  // namespace

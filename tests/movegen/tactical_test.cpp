#include "movegen/tactical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/makemove.h"
#include "movegen/generate.h"
#include "rules/legality.h"
#include "support/fixtures.h"

namespace {

using Texts = std::vector<std::string>;

MoveList list;

Texts quietTexts(const Position& pos) { return moveTexts(list, generateQuiet(pos, list)); }

// The entry of `from`-`to` in a generated segment, or nullptr.
const MoveEntry* findMove(const MoveEntry* first, const MoveEntry* end, const std::string& text) {
  for (const MoveEntry* e = first; e < end; ++e)
    if (moveText(e->move) == text) return e;
  return nullptr;
}

TEST(Tactical, InitialPositionHasNoTacticalMoveAndQuietPushesPawnByPawn) {
  const Position pos = positionFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  const GeneratedMoves generated = generateTactical(pos, list);
  EXPECT_EQ(generated.end, list);
  EXPECT_FALSE(generated.kingCaptureFound);
  EXPECT_EQ(quietTexts(pos), (Texts{"a2a4", "a2a3", "b2b4", "b2b3", "c2c4", "c2c3", "d2d4", "d2d3", "e2e4", "e2e3",
                                    "f2f4", "f2f3", "g2g4", "g2g3", "h2h4", "h2h3", "b1a3", "b1c3", "g1f3", "g1h3"}));
}

TEST(Tactical, PawnOnSeventhTakesAndPushesAsQueenInTacticalOnly) {
  // The knight on a3 takes first, the pawns in square order (g7 among them),
  // then the rook, and the promoting push g7g8 last.
  const Position pos = positionFromFen("k6n/6P1/8/1p6/2p5/N7/3P4/4K2R w - - 0 1");
  const MoveEntry* end = generateTactical(pos, list).end;
  EXPECT_EQ(moveTexts(list, end), (Texts{"a3c4", "a3b5", "g7h8", "h1h8", "g7g8"}));
  for (const std::string text : {"g7h8", "g7g8"}) {
    const MoveEntry* e = findMove(list, end, text);
    ASSERT_NE(e, nullptr) << text;
    EXPECT_EQ(movePromotion(e->move), 2) << text;
    EXPECT_EQ(movePiece(e->move), WPAWN) << text;
  }
  EXPECT_EQ(moveCaptured(findMove(list, end, "g7h8")->move), BKNIGHT);
  EXPECT_EQ(moveCaptured(findMove(list, end, "g7g8")->move), 0);
  for (const MoveEntry* e = list; e < end; ++e)
    EXPECT_TRUE(moveFrom(e->move) == G7 || movePromotion(e->move) == 0) << moveText(e->move);

  const Texts quiet = quietTexts(pos);
  EXPECT_TRUE(std::none_of(quiet.begin(), quiet.end(), [](const std::string& t) { return t.starts_with("g7"); }));
}

TEST(Tactical, EnPassantNeverPromotes) {
  // A pawn on the seventh (second) rank stands next to the en-passant taker.
  const char* const fens[] = {
      "7k/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1",
      "4k3/8/8/8/3Pp3/8/6p1/K7 b - d3 0 1",
  };
  for (const char* fen : fens) {
    const Position pos = positionFromFen(fen);
    const MoveEntry* end = generateTactical(pos, list).end;
    const MoveEntry* ep = nullptr;
    for (const MoveEntry* e = list; e < end; ++e)
      if (e->move & EnPassant) ep = e;
    ASSERT_NE(ep, nullptr) << fen;
    EXPECT_EQ(movePromotion(ep->move), 0) << fen;
    EXPECT_EQ(moveCaptured(ep->move), pos.sideToMove == White ? BPAWN : WPAWN) << fen;
  }
}

TEST(Tactical, KingTakesDefendedPiecesButStepsOnlyToUnattackedSquares) {
  // The rook on e8 checks along the e-file; the knight on g7 covers f5; the
  // pawn on d5 is guarded by c6.
  const Position pos = positionFromFen("4r2k/6n1/2p5/3p4/4K3/8/8/8 w - - 0 1");
  const MoveEntry* end = generateTactical(pos, list).end;
  ASSERT_EQ(moveTexts(list, end), (Texts{"e4d5"}));
  EXPECT_EQ(moveCaptured(list[0].move), BPAWN);
  // e3 lies on the rook's line, behind the king: the unchanged board does not
  // show it attacked. e5 and f5 are attacked.
  EXPECT_EQ(quietTexts(pos), (Texts{"e4d3", "e4e3", "e4f3", "e4d4", "e4f4"}));
}

TEST(Tactical, KingCaptureByBishopStopsAfterLowerBishops) {
  // The bishop on g4 reaches the king on d7; the bishop on h6 comes after it
  // and the promotion push b7b8 is never reached.
  const Position pos = positionFromFen("8/1P1k2p1/3p3B/8/3R1nB1/2p4n/5nP1/1NB3K1 w - - 0 1");
  const GeneratedMoves generated = generateTactical(pos, list);
  const MoveEntry* end = generated.end;
  EXPECT_EQ(moveTexts(list, end), (Texts{"b1c3", "g2h3", "g1f2", "d4f4", "d4d6", "c1f4", "g4d7"}));
  EXPECT_TRUE(generated.kingCaptureFound);
  EXPECT_EQ(moveCaptured(end[-1].move), BKING);
  EXPECT_EQ(movePiece(end[-1].move), WBISHOP);
}

TEST(Tactical, CastlingOnlyInQuietAndOnlyOverUnattackedSquares) {
  // The bishop on a6 covers f1: king-side castling is out, queen-side stays.
  const Position pos = positionFromFen("r3k2r/8/b7/8/8/8/8/R3K2R w KQkq - 0 1");
  const Position black = positionFromFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  for (const Position& p : {pos, black}) {
    const MoveEntry* end = generateTactical(p, list).end;
    ASSERT_NE(end, list) << "the rooks can take each other";
    for (const MoveEntry* e = list; e < end; ++e) EXPECT_EQ(e->move & (CastleShort | CastleLong), 0u);
  }
  const MoveEntry* end = generateQuiet(pos, list);
  const MoveEntry* longCastle = findMove(list, end, "e1c1");
  ASSERT_NE(longCastle, nullptr);
  EXPECT_TRUE(longCastle->move & CastleLong);
  EXPECT_EQ(findMove(list, end, "e1g1"), nullptr);

  end = generateQuiet(black, list);
  ASSERT_NE(findMove(list, end, "e8g8"), nullptr);
  EXPECT_TRUE(findMove(list, end, "e8g8")->move & CastleShort);
  ASSERT_NE(findMove(list, end, "e8c8"), nullptr);
}

TEST(Tactical, PawnOnItsLastRankHasNoPush) {
  // Only a set-up can put them there: a white pawn on a8 and g8, a black one on h1.
  for (const char* fen : {"P5Pk/8/8/8/8/8/8/K6p w - - 0 1", "P5Pk/8/8/8/8/8/8/K6p b - - 0 1"}) {
    const Position pos = positionFromFen(fen);
    for (int generator = 0; generator < 3; ++generator) {
      const MoveEntry* end = generator == 0   ? generateMoves(pos, list).end
                             : generator == 1 ? generateTactical(pos, list).end
                                              : generateQuiet(pos, list);
      for (const MoveEntry* e = list; e < end; ++e) {
        EXPECT_NE(moveFrom(e->move), A8) << fen << " " << moveText(e->move);
        EXPECT_NE(moveFrom(e->move), G8) << fen << " " << moveText(e->move);
        EXPECT_NE(moveFrom(e->move), H1) << fen << " " << moveText(e->move);
      }
    }
  }
}

// Move words of a segment, sorted, for comparison as multisets.
std::vector<Move> sortedWords(const MoveEntry* first, const MoveEntry* end) {
  std::vector<Move> words;
  for (const MoveEntry* e = first; e < end; ++e) words.push_back(e->move);
  std::sort(words.begin(), words.end());
  return words;
}

// The two lists split full generation, less the king steps onto attacked
// empty squares, as long as the king cannot be taken; when it can, all three
// generators say so.
void expectSplitOfFullGeneration(const Position& pos, const std::string& where) {
  static MoveList full, tactical, quiet;
  const GeneratedMoves fullGenerated = generateMoves(pos, full);
  const MoveEntry* fullEnd = fullGenerated.end;
  const GeneratedMoves tacticalGenerated = generateTactical(pos, tactical);
  const MoveEntry* tacticalEnd = tacticalGenerated.end;
  ASSERT_EQ(tacticalGenerated.kingCaptureFound, fullGenerated.kingCaptureFound) << where;
  if (fullGenerated.kingCaptureFound) {
    ASSERT_EQ(std::abs(moveCaptured(tacticalEnd[-1].move)), WKING) << where;
    return;
  }
  const MoveEntry* quietEnd = generateQuiet(pos, quiet);

  std::vector<Move> expected;
  const int enemy = pos.sideToMove == White ? Black : White;
  for (const MoveEntry* e = full; e < fullEnd; ++e) {
    const Move m = e->move;
    const bool kingStep = std::abs(movePiece(m)) == WKING && moveCaptured(m) == 0 && !(m & (CastleShort | CastleLong));
    if (!(kingStep && isAttacked(pos, moveTo(m), enemy))) expected.push_back(m);
  }
  std::sort(expected.begin(), expected.end());

  for (const MoveEntry* e = tactical; e < tacticalEnd; ++e) {
    ASSERT_FALSE(isQuiet(e->move)) << where << " tactical " << moveText(e->move);
    ASSERT_EQ(entryScore(*e), Unscored) << where;
  }
  for (const MoveEntry* e = quiet; e < quietEnd; ++e)
    ASSERT_TRUE(isQuiet(e->move)) << where << " quiet " << moveText(e->move);

  std::vector<Move> got = sortedWords(tactical, tacticalEnd);
  const std::vector<Move> quietWords = sortedWords(quiet, quietEnd);
  got.insert(got.end(), quietWords.begin(), quietWords.end());
  std::sort(got.begin(), got.end());
  ASSERT_EQ(got, expected) << where;
}

TEST(Tactical, TacticalAndQuietSplitFullGenerationOverRandomGames) {
  const char* const starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp4PP/R2Q1RK1 w kq - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
  };
  std::mt19937 rng(2024);
  MoveList moves;
  int checked = 0;
  for (const char* fen : starts) {
    for (int game = 0; game < 8; ++game) {
      Position pos = positionFromFen(fen);
      for (int plyCount = 0; plyCount < 120; ++plyCount) {
        const std::string where =
            std::string(fen) + " game " + std::to_string(game) + " ply " + std::to_string(plyCount);
        expectSplitOfFullGeneration(pos, where);
        // The other side to move, which may be able to take the king.
        Position flipped = pos;
        flipped.sideToMove ^= 1;
        flipped.epSquare = 0;
        expectSplitOfFullGeneration(flipped, where + " (other side to move)");
        if (HasFatalFailure()) return;
        checked += 2;

        std::vector<Move> legal;
        const MoveEntry* end = generateMoves(pos, moves).end;
        for (const MoveEntry* e = moves; e < end; ++e) {
          Position next;
          if (tryMove(pos, e->move, next)) legal.push_back(e->move);
        }
        if (legal.empty()) break;
        playMove(pos, legal[rng() % legal.size()]);
      }
    }
  }
  EXPECT_GT(checked, 5000);
}

}  // namespace

/*
 * Checks the full move generators against fixed positions and against rules that each generated
 * entry must satisfy. A test sets up a position and hands it to Generated, which runs a generator
 * into its own heap list; the entries are then compared as texts, where order counts, or as packed
 * words. The lists are pseudo-legal: moves of pinned pieces and king steps into attack are in
 * them, and tryMove sorts out the legal ones. expectWellFormed holds the rules for single entries
 * and serves the order table, the random positions and the crowds of queens. Under-promotions are
 * added by a separate call once a list is complete.
 */
#include "movegen/generate.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "board/board_checks.h"
#include "movegen/tactical.h"
#include "notation/fen.h"
#include "notation/movetext.h"
#include "rules/gameend.h"

namespace {

using Texts = std::vector<std::string>;
using Generator = GeneratedMoves (*)(const Position&, MoveEntry*);

// Generation into a list on the heap, exactly MaxMoves long, so that the
// sanitizer pass sees any write past its end.
struct Generated {
  std::unique_ptr<MoveEntry[]> list{new MoveEntry[MaxMoves]};
  // One past the last entry, pointing into list. It stays valid when a Generated is moved, because
  // the heap block keeps its address.
  MoveEntry* end = nullptr;
  bool kingCapture = false;

  // The member initialiser has allocated list before this body runs. A generator passed here must
  // return GeneratedMoves; generateQuiet returns a bare end pointer, so it cannot go through this
  // struct.
  Generated(const Position& pos, Generator generator = generateMoves) {
    const GeneratedMoves generated = generator(pos, list.get());
    end = generated.end;
    kingCapture = generated.kingCaptureFound;
  }
  // No variant can be given here, so a Chess960 position has to be read first and passed to the
  // other constructor.
  explicit Generated(const char* fen, Generator generator = generateMoves)
      : Generated(positionFromFen(fen), generator) {}

  int size() const { return static_cast<int>(end - list.get()); }
  Texts texts() const { return moveTexts(list.get(), end); }
  // The range is not checked: first + count must not exceed size(), or entries the generator never
  // wrote are read.
  Texts texts(int first, int count) const { return moveTexts(list.get() + first, list.get() + first + count); }
  // The word of the entry with this text.
  Move word(const std::string& text) const {
    for (const MoveEntry* e = list.get(); e < end; ++e)
      if (moveText(e->move) == text) return e->move;
    // A fatal ASSERT cannot stand in a function that returns a value, so the failure is recorded
    // and 0 goes back to the caller, whose own comparison then fails as well.
    ADD_FAILURE() << "no entry " << text;
    return 0;
  }
};

// What every generated entry must satisfy, whatever the position.
void expectWellFormed(const Position& pos, const Generated& g) {
  // An ASSERT leaves this function only, not the test that called it, which is why the random
  // loops ask HasFatalFailure after each call. The size is checked first so that the loop cannot
  // run past the list.
  ASSERT_GE(g.size(), 0);
  ASSERT_LE(g.size(), MaxMoves);
  const int side = pos.sideToMove;
  for (const MoveEntry* e = g.list.get(); e < g.end; ++e) {
    const Move m = e->move;
    const int from = moveFrom(m), to = moveTo(m), piece = movePiece(m);
    SCOPED_TRACE(moveText(m));
    ASSERT_EQ(e->scoreWord, 0xF8000u);
    // Bits 1 and 29 to 31 and the draw mark must be clear. Words are compared whole, so one stray
    // bit would make two words for the same move unequal.
    ASSERT_EQ(m & (DrawMark | 0xE0000002u), 0u);
    ASSERT_EQ(moveSide(m), side);
    ASSERT_NE(from, to);  // so no generated move is NoMove
    ASSERT_EQ(piece, pos.board[from]);
    ASSERT_EQ(piece < 0, side == Black);
    if (m & EnPassant) {
      // The pawn taken en passant does not stand on the target square, so the captured piece is
      // checked by colour instead of being looked up on the board.
      ASSERT_EQ(to, pos.epSquare);
      ASSERT_EQ(moveCaptured(m), side == White ? BPAWN : WPAWN);
    } else {
      // Standard castling passes because its target square is empty and captures nothing. A
      // king-takes-rook castling cannot meet both this check and the one for castling, as its
      // target holds the king's own rook; Chess960 lists must not be sent through this function.
      ASSERT_EQ(moveCaptured(m), pos.board[to]);
    }
    // Black pieces are negative, so White's captures must be below zero and Black's above. A white
    // move that took a white piece would give false on the left and true on the right.
    ASSERT_EQ(moveCaptured(m) < 0, moveCaptured(m) != 0 && side == White);
    // A pawn taking the king on the last rank is a king capture, not a promotion.
    const bool lastRank = side == White ? to >= A8 : to <= H1;
    const bool kingCapture = moveCaptured(m) == WKING || moveCaptured(m) == BKING;
    // The generators list a promotion once, as a queen (2). With a king on h8, g7h8 must carry 0
    // instead, although the pawn reaches the last rank.
    ASSERT_EQ(movePromotion(m), (piece == WPAWN || piece == BPAWN) && lastRank && !kingCapture ? 2 : 0);
    if (m & (CastleShort | CastleLong)) {
      ASSERT_EQ(moveCaptured(m), 0);
    }
    // This works both ways: with the flag set, the last entry and no earlier one takes the king;
    // with it clear, no entry may.
    ASSERT_EQ(kingCapture, g.kingCapture && e == g.end - 1) << "a king capture ends the list";
  }
}

TEST(GenerateTest, InitialPosition) {
  const Generated g("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  // With nothing to capture, the double pushes come first, then the single pushes, each from the
  // a-file to the h-file, and the knights last.
  EXPECT_EQ(g.texts(), (Texts{"a2a4", "b2b4", "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4", "a2a3", "b2b3",
                              "c2c3", "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "b1a3", "b1c3", "g1f3", "g1h3"}));
  EXPECT_EQ(g.word("e2e4"), 0x33860u);
  EXPECT_FALSE(g.kingCapture);
}

TEST(GenerateTest, AfterKingsPawn) {
  // The en-passant square e3 is set, but no black pawn stands on d4 or f4, so it must add nothing
  // to the list.
  const Generated g("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(g.texts(), (Texts{"a7a5", "b7b5", "c7c5", "d7d5", "e7e5", "f7f5", "g7g5", "h7h5", "a7a6", "b7b6",
                              "c7c6", "d7d6", "e7e6", "f7f6", "g7g6", "h7h6", "b8a6", "b8c6", "g8f6", "g8h6"}));
  EXPECT_EQ(moveSide(g.list[0].move), Black);
}

TEST(GenerateTest, EitherColourWhateverTheSideToMove) {
  Position pos;
  setStartPosition(pos);
  // White is to move here, and Black when the white generator runs later, so the colour must come
  // from the function called and not from the position.
  const Generated black(pos, generateBlackMoves);
  EXPECT_EQ(black.texts(0, 3), (Texts{"a7a5", "b7b5", "c7c5"}));
  EXPECT_EQ(movePiece(black.list[0].move), BPAWN);
  pos.sideToMove = Black;
  const Generated white(pos, generateWhiteMoves);
  EXPECT_EQ(white.texts(0, 3), (Texts{"a2a4", "b2b4", "c2c4"}));
}

struct OrderCase {
  const char* fen;
  Texts list;  // the whole list, in order
  const char* why;
};

TEST(GenerateTest, ExactOrders) {
  // Lists are compared element by element, so a displaced entry fails like a missing one. The
  // en-passant cases follow from square arithmetic: White's taker stands seven or nine squares
  // below the target, so e5 comes before c5 for d6. Nine below a6 is h4 and seven below h6 is a6,
  // pawns that would wrap around the board's edge; for Black, seven above a3 is h3. Queens move in
  // two passes, with the rooks along lines and later with the bishops along diagonals.
  const OrderCase cases[] = {
      {"r1bqkbnr/pppp1ppp/2n5/4p3/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - 0 1",
       {"d4e5", "a2a4", "b2b4", "c2c4", "f2f4", "g2g4", "h2h4", "a2a3", "b2b3", "c2c3", "f2f3", "g2g3", "h2h3",
        "d4d5", "b1d2", "b1a3", "b1c3", "g1e2", "g1f3", "g1h3", "e1d2", "e1e2", "d1d2", "d1d3", "c1d2", "c1e3",
        "c1f4", "c1g5", "c1h6", "d1e2", "d1f3", "d1g4", "d1h5", "f1e2", "f1d3", "f1c4", "f1b5", "f1a6"},
       "pawn moves grouped by kind, then knights, king, lines and diagonals; the queen twice"},
      {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1",
       {"e1f1", "e1d2", "e1e2", "e1f2", "d1a1", "d1b1", "d1c1", "d1d2", "d1d3", "d1d4", "d1d5",
        "d1d6", "d1d7", "d1d8", "d1c2", "d1e2", "d1b3", "d1f3", "d1a4", "d1g4", "d1h5"},
       "a queen's lines first, its diagonals last"},
      {"4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1",
       {"e5d6", "c5d6", "c5c6", "e5e6", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"},
       "en passant from the pawn seven squares back first"},
      {"4k3/8/8/pP6/7P/8/8/4K3 w - a6 0 1",
       {"b5a6", "h4h5", "b5b6", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"},
       "no en passant across the board's edge onto a6"},
      {"4k3/8/P7/6Pp/8/8/8/4K3 w - h6 0 1",
       {"g5h6", "g5g6", "a6a7", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"},
       "no en passant across the board's edge onto h6"},
      {"4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1",
       {"d4e3", "f4e3", "d4d3", "f4f3", "e8d7", "e8e7", "e8f7", "e8d8", "e8f8"},
       "black en passant, the pawn seven squares away first"},
      {"4k3/8/8/8/Pp6/7p/8/4K3 b - a3 0 1",
       {"b4a3", "h3h2", "b4b3", "e8d7", "e8e7", "e8f7", "e8d8", "e8f8"},
       "black: no wrap onto a3, pushes by ascending target"},
      {"4k2r/6P1/8/8/8/8/8/4K3 w - - 0 1",
       {"g7h8", "g7g8", "e1d1", "e1f1", "e1d2", "e1e2", "e1f2"},
       "promotions in the capture group and among the pushes"},
      {"4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1",
       {"b2a1", "b2b1", "e8d7", "e8e7", "e8f7", "e8d8", "e8f8"},
       "black promotions"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       {"e1d1", "e1f1", "e1d2", "e1e2", "e1f2", "e1g1", "e1c1", "a1b1", "a1c1", "a1d1", "a1a2", "a1a3", "a1a4",
        "a1a5", "a1a6", "a1a7", "a1a8", "h1f1", "h1g1", "h1h2", "h1h3", "h1h4", "h1h5", "h1h6", "h1h7", "h1h8"},
       "castling right after the king's steps, king side first"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
       {"e8d7", "e8e7", "e8f7", "e8d8", "e8f8", "e8g8", "e8c8", "a8a1", "a8a2", "a8a3", "a8a4", "a8a5", "a8a6",
        "a8a7", "a8b8", "a8c8", "a8d8", "h8h1", "h8h2", "h8h3", "h8h4", "h8h5", "h8h6", "h8h7", "h8f8", "h8g8"},
       "black castling"},
      {"4k3/3rr3/8/8/8/8/4N3/4K3 w - - 0 1",
       {"e2c1", "e2g1", "e2c3", "e2g3", "e2d4", "e2f4", "e1d1", "e1f1", "e1d2", "e1f2"},
       "moves of a pinned knight and king steps onto attacked squares are listed"},
      {"4k3/8/3N4/8/8/8/P3R2P/1N4K1 w - - 0 1",
       {"a2a4", "h2h4", "a2a3", "h2h3", "b1d2", "b1a3", "b1c3", "d6e8"},
       "a knight's king capture ends the list; the rook never gets its turn"},
      {"8/8/8/8/3k4/2P1P3/8/4K3 w - - 0 1", {"c3d4"}, "a pawn's king capture is the only entry"},
      {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1",
       {"e8d7", "e8e7", "e8f7", "e8d8", "e8f8", "a1e1"},
       "black's rook takes the king after the king's steps"},
      {"KP5k/PP6/8/8/8/8/8/8 w - - 0 1", {}, "no move at all"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.fen);
    const Position pos = positionFromFen(c.fen);
    const Generated g(pos);
    EXPECT_EQ(g.texts(), c.list);
    expectWellFormed(pos, g);
  }
}

TEST(GenerateTest, ExampleWords) {
  // The literal words pin the bit layout itself. The comparisons with encodeMove only tie the
  // generator to the encoder and would still pass if both changed together, so the test needs both
  // kinds.
  EXPECT_EQ(Generated("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1").word("e8g8"), 0x107FDE1u);
  EXPECT_EQ(Generated("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1").word("e8c8"), 0x087F5E1u);
  EXPECT_EQ(Generated("4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1").word("e5d6"), 0x2535720u);
  EXPECT_EQ(Generated("4k2r/6P1/8/8/8/8/8/4K3 w - - 0 1").word("g7h8"), 0x86B7FB0u);
  EXPECT_EQ(Generated("4k2r/6P1/8/8/8/8/8/4K3 w - - 0 1").word("g7g8"),
            encodeMove(White, G7, G8, WPAWN, 0) | promotionField(PromotionQueen));
  // The pawn takes a king away from the last rank, and the plain encoded word shows that no
  // further flag is set.
  EXPECT_EQ(Generated("8/8/8/8/3k4/2P1P3/8/4K3 w - - 0 1").word("c3d4"), encodeMove(White, C3, D4, WPAWN, BKING));
  const Generated black("4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1");
  EXPECT_EQ(black.word("d4e3"), encodeMove(Black, D4, E3, BPAWN, WPAWN) | EnPassant);
  EXPECT_EQ(Generated("4k3/8/3N4/8/8/8/P3R2P/1N4K1 w - - 0 1").kingCapture, true);
}

struct CastlingCase {
  const char* fen;
  bool kingSide, queenSide;
  const char* why;
};

TEST(GenerateTest, CastlingThroughAndOutOfAttack) {
  // The king's own square, the square it crosses and the one it lands on must be free of attack,
  // so a bishop covering f1 stops only the short side. The rook alone passes b1, so an attack
  // there does no harm, yet a piece standing on b1 still blocks.
  const CastlingCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true, "all free"},
      {"r3k2r/8/8/8/8/8/b7/R3K2R w KQkq - 0 1", true, true, "b1 attacked"},
      {"r3k2r/8/8/8/8/5b2/8/R3K2R w KQkq - 0 1", true, false, "d1 attacked"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true, "all free"},
      {"r3k2r/8/8/8/2b5/8/8/R3K2R w KQkq - 0 1", false, true, "f1 attacked"},
      {"r3k2r/8/8/8/8/8/7n/R3K2R w KQkq - 0 1", false, true, "g1 attacked by a knight"},
      {"r3k2r/8/8/8/8/8/1p6/R3K2R w KQkq - 0 1", true, false, "c1 attacked by a pawn"},
      {"r3k2r/8/8/4r3/8/8/8/R3K2R w KQkq - 0 1", false, false, "in check"},
      {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", false, false, "b1 and g1 occupied"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w kq - 0 1", false, false, "no rights"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Q - 0 1", false, true, "queen side only"},
      {"r3k2r/8/8/8/8/8/8/4K1R1 b kq - 0 1", false, true, "black: g8 attacked"},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", true, true, "black: only b8 attacked"},
      {"r3k2r/4N3/8/8/8/8/8/4K3 b kq - 0 1", false, false, "black: in check from a knight"},
  };
  for (const CastlingCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.fen);
    const Generated g(c.fen);
    bool kingSide = false, queenSide = false;
    for (const MoveEntry* e = g.list.get(); e < g.end; ++e) {
      kingSide |= (e->move & CastleShort) != 0;
      queenSide |= (e->move & CastleLong) != 0;
    }
    EXPECT_EQ(kingSide, c.kingSide);
    EXPECT_EQ(queenSide, c.queenSide);
  }
}

// Appends a word to a blank-separated list.
void addWord(std::string& list, const std::string& word) {
  // No blank goes before the first word, so a position without castlings gives "" and matches the
  // table.
  if (!list.empty()) list += ' ';
  list += word;
}

// Chess960 castling: which of the king-takes-rook moves are generated, and
// which of those are legal (the castled square may be attacked only once the
// rook has left, which the trial after the move finds).
TEST(GenerateTest, Chess960Castling) {
  struct Case {
    const char* fen;
    const char* generated;  // the castlings listed, in order
    const char* legal;      // those of them that are legal
    const char* why;
  };
  // The king lands on the g- or c-file and the rook on the f- or d-file, wherever they started.
  // From g1 with a rook on h1 the king stays and the rook goes to f1, so another rook on f1
  // forbids it. In the case with the queen on a1, the b1 rook shields c1 until it leaves: the
  // castling is listed, but tryMove rejects it.
  const Case cases[] = {
      {"1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "g1h1 g1b1", "g1h1 g1b1", "king stays short, goes to c1 long"},
      {"1r4kr/8/8/8/8/8/8/1RN3KR w HBhb - 0 1", "g1h1", "g1h1", "a knight on the king's castled square"},
      {"4k3/8/8/8/8/8/8/RN2K3 w A - 0 1", "", "", "a knight on the rook's way only"},
      {"5rkr/5ppp/8/8/8/8/5PPP/5RKR w HFhf - 0 1", "g1f1", "g1f1", "the other rook on the castled rook's square"},
      {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", "e1f1", "e1f1", "the rook stays"},
      {"4k3/8/8/8/8/8/8/5KR1 w G - 0 1", "f1g1", "f1g1", "king and rook swap"},
      {"rk5r/8/8/8/8/8/8/RK5R b HAha - 0 1", "b8h8 b8a8", "b8h8 b8a8", "black, king beside its rook"},
      {"4k3/8/8/8/8/7b/8/1R1K3R w HB - 0 1", "d1b1", "d1b1", "f1 on the short way attacked"},
      {"3rk3/8/8/8/8/8/8/1R1K3R w HB - 0 1", "", "", "in check"},
      {"4k2r/8/8/8/8/8/8/4K2R w K - 0 1", "e1h1", "e1h1", "the rook may be attacked"},
      {"6k1/8/8/8/8/8/8/4K1Rr w G - 0 1", "", "", "g1 attacked by a rook beside the castling rook"},
      {"1r2k3/8/8/8/8/8/8/qR2K3 w B - 0 1", "e1b1", "", "c1 attacked once the b1 rook leaves"},
      {"rk5r/8/8/8/8/8/8/RK5R w - - 0 1", "", "", "no rights"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.fen);
    const Position pos = positionFromFen(c.fen, Variant::Chess960);
    const Generated g(pos);
    std::string generated, legal;
    for (const MoveEntry* e = g.list.get(); e < g.end; ++e) {
      if (!(e->move & KingTakesRook)) continue;
      // The king-takes-rook mark does not replace the side of castling; one of the two castling
      // bits must be set with it.
      EXPECT_NE(e->move & (CastleShort | CastleLong), 0u);
      addWord(generated, moveText(e->move));
      Position child;
      if (tryMove(pos, e->move, child)) addWord(legal, moveText(e->move));
    }
    EXPECT_EQ(generated, c.generated);
    EXPECT_EQ(legal, c.legal);
    // The quiet generator lists the same castlings.
    std::string quiet;
    MoveList list;
    // The initialiser of end fills the list before the loop reads its first entry.
    for (const MoveEntry *e = list, *end = generateQuiet(pos, list); e < end; ++e)
      if (e->move & KingTakesRook) addWord(quiet, moveText(e->move));
    // Compared with the generated castlings, not the legal ones: the quiet generator too leaves an
    // attack uncovered by the departing rook to the trial.
    EXPECT_EQ(quiet, c.generated);
  }
}

// Entries agree with the position in every field, over random games and over
// random placements that no game reaches (pawns on the first and last ranks,
// kings side by side, stray en-passant squares).
TEST(GenerateTest, WellFormedEverywhere) {
  for (const Position& pos : randomGamePositions(17, 2000)) {
    expectWellFormed(pos, Generated(pos));
    // Stops at the first bad position, since the same fault would otherwise be reported for
    // thousands more.
    if (HasFatalFailure()) return;
  }
  std::mt19937 rng(9);
  for (int i = 0; i < 2000; ++i) {
    Position pos = randomPlacement(rng, 40);
    // Every second placement gets an arbitrary square of the third or sixth rank, for example A6 +
    // 3 = d6, whichever side is to move and whether or not a pawn has just passed it. An
    // en-passant entry made from it must still satisfy the ordinary rules.
    if (i % 2) pos.epSquare = static_cast<std::uint8_t>((rng() % 2 ? A3 : A6) + rng() % 8);
    expectWellFormed(pos, Generated(pos));
    if (HasFatalFailure()) return;
  }
}

// Board strings and edit mode can set up dozens of queens; no list may
// overflow, neither the generator's nor the trial list of the end-of-game
// tests.
TEST(GenerateTest, CrowdsOfQueensStayInsideTheList) {
  // The size checks at the end pick entries 3 and 4 by index, so new positions belong after them.
  // The pawns around the lone king shut the queens out.
  const char* fens[] = {
      "6pk/6pp/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/K7 w - - 0 1",
      "k7/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/qqqqqqqq/6PP/6PK b - - 0 1",
      "6pk/QqQqQqpp/qQqQqQqQ/8/8/QqQqQqQq/qQqQqQqQ/KqQqQqQq w - - 0 1",
      // Over 256 moves each.
      "QQQQQQpk/Q4Qpp/Q5QQ/Q6Q/Q6Q/Q6Q/Q6Q/KQQQQQQQ w - - 0 1",
      "qqqqqqPK/q4qPP/q5qq/q6q/q6q/q6q/q6q/kqqqqqqq b - - 0 1",
  };
  for (const char* fen : fens) {
    SCOPED_TRACE(fen);
    Position pos = positionFromFen(fen);
    const Generated g(pos);
    expectWellFormed(pos, g);
    // A king capture would end the list early, and the position would no longer put the list's
    // length to the test.
    EXPECT_FALSE(g.kingCapture);
    // The answers of the two calls are dropped; they run only so that writes past their own lists
    // can show up.
    MoveCounters counters = {0, 0, 1000, nullptr};
    isCheckmate(pos, counters);  // their trial lists must hold the moves too
    isStalemate(pos, counters);
  }
  // Shows that these positions really need more than 256 entries; together with the bound in
  // expectWellFormed, MaxMoves must be larger than that.
  EXPECT_GT(Generated(fens[3]).size(), 256);
  EXPECT_GT(Generated(fens[4]).size(), 256);
}

}  // namespace

namespace {

// Under-promotions follow the list, rook, bishop, knight for each queen
// promotion in its order, and stop where the list ends.
TEST(GenerateTest, UnderPromotionsFollowTheList) {
  Position pos;
  std::string error;
  ASSERT_TRUE(parseFen("1n2k3/P1P5/8/8/8/8/8/4K3 w - - 0 1", pos, error)) << error;
  MoveList list;
  // This end divides the list: addUnderPromotions reads the queen promotions before it and writes
  // its own entries from it onwards.
  MoveEntry* const end = generateMoves(pos, list).end;
  int queens = 0;
  for (const MoveEntry* e = list; e != end; ++e) queens += movePromotion(e->move) == PromotionQueen;
  ASSERT_EQ(queens, 4);  // a7a8, a7b8, c7c8, c7b8
  MoveEntry* const all = addUnderPromotions(list, end, list + MaxMoves);
  // Three further pieces for each of the four queen promotions make 12.
  ASSERT_EQ(all - end, 12);
  std::vector<std::string> added;
  for (const MoveEntry* e = end; e != all; ++e) {
    char text[LongMoveTextSize];
    moveToLongText(text, e->move);
    added.push_back(text);
  }
  // The long text has the promotion letter as its fifth character, after the two squares, so
  // substr(4) leaves just that letter.
  EXPECT_EQ(added[0].substr(4) + added[1].substr(4) + added[2].substr(4), "rbn");
  EXPECT_EQ(added[0].substr(0, 4), added[2].substr(0, 4));
  // Room for five entries takes one triple, as a second would need six. This call writes over the
  // entries of the first, whose texts have already been copied.
  EXPECT_EQ(addUnderPromotions(list, end, end + 5) - end, 3) << "only whole triples that fit";
}

}  // namespace

/*
 * Keeps a protocol session's game twice: as the engine's live position and records, and as a start
 * position with the moves played since. Taking back moves relies on the second, restarting the
 * game and replaying what is kept. Move text from the GUI is matched against generated moves
 * before it is played, and replies are formatted here, logged and then printed.
 */
#include "protocol/session.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "movegen/generate.h"
#include "notation/movetext.h"
#include "rules/legality.h"

void beginSessionGame(Engine& engine, SessionGame& session, const Position& start) {
  Game& game = engine.game;
  session.start = start;
  Position initial;
  setStartPosition(initial);
  // The counter is tested as well, so the standard set-up with a fifty-move count already running
  // isn't taken for a fresh start.
  session.fromStandardStart = samePosition(start, initial) && start.fiftyCounter == 0;
  game.position = start;
  resetGameRecord(game.record, start);
  game.movesPlayed[0] = '\0';
  session.plies = 0;
  engine.book.namedPromotions = true;
  // This comes last because it reads the start position and the flag set above.
  updateBookUse(engine, session);
}

void updateBookUse(Engine& engine, const SessionGame& session) {
  Game& game = engine.game;
  // A Polyglot book knows positions wherever they come from, in standard
  // chess; no book knows Chess960.
  game.useBook = session.ownBook && game.bookAvailable && session.start.variant == Variant::Standard &&
                 (session.fromStandardStart || engine.book.polyglot);
}

// The move is played as given, with no legality test; legalMoveFor supplies moves that have passed
// one.
void playSessionMove(Engine& engine, SessionGame& session, Move move) {
  Game& game = engine.game;
  playMove(game.position, move);
  recordPly(game.record, game.position);
  char text[MoveTextSize];
  moveToText(text, MoveEntry{move, 0});
  recordMoveText(game, text);
  // Past MaxGamePlies a move is played but not stored, while plies goes on counting; takeBackPlies
  // sees the excess and refuses.
  if (session.plies < MaxGamePlies) session.moves[session.plies] = move;
  ++session.plies;
}

bool takeBackPlies(Engine& engine, SessionGame& session, int count) {
  if (count < 0 || count > session.plies || session.plies > MaxGamePlies) return false;
  const int keep = session.plies - count;
  // A copy, because beginSessionGame writes session.start while reading its argument.
  const Position start = session.start;
  beginSessionGame(engine, session, start);
  // The restart sets plies to 0 but leaves the stored moves, so they can be read back as each is
  // written to its own place again. With 10 plies and a count of 2, the first 8 are replayed.
  for (int i = 0; i < keep; ++i) playSessionMove(engine, session, session.moves[i]);
  return true;
}

void setVariantStart(Position& pos, Variant variant) {
  constexpr int StandardArrangement = 518;  // the Chess960 start position numbered as the standard one
  if (variant == Variant::Chess960)
    setChess960StartPosition(pos, StandardArrangement);
  else
    setStartPosition(pos);
}

Move legalMoveFor(const Position& pos, const char* text) {
  const MoveEntry parsed = textToMove(text);
  if (parsed.move == NoMove) return NoMove;
  MoveList list;
  const GeneratedMoves generated = generateMoves(pos, list);
  // If the enemy king could be captured, the position itself is illegal and no move is accepted.
  if (generated.kingCaptureFound) return 0;
  for (const MoveEntry* e = list; e < generated.end; ++e) {
    if (!sameMove(e->move, parsed.move)) continue;
    const Move move = withNamedPromotion(e->move, parsed.move);
    Position child;
    // Generated moves may leave the own king in check, so the match is tried on a scratch position
    // and `pos` stays as it was.
    return tryMove(pos, move, child) ? move : 0;
  }
  return 0;
}

bool isMoveText(const char* word, int length) {
  // The length is tested first, so shorter words aren't read beyond their end. Only the shape
  // counts: "e2e4" passes, "e2e9" doesn't.
  return length >= 4 && length <= 5 && word[0] >= 'a' && word[0] <= 'h' && word[1] >= '1' && word[1] <= '8' &&
         word[2] >= 'a' && word[2] <= 'h' && word[3] >= '1' && word[3] <= '8';
}

MoveText::MoveText(Move move) { moveToLongText(text, move); }

void LineBuilder::add(const char* format, ...) {
  if (used >= static_cast<int>(sizeof text) - 1) return;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text + used, sizeof text - used, format, args);
  va_end(args);
  // vsnprintf returns the length the whole piece needed, even when it was cut. In a buffer of 100
  // with 90 used, a piece of 20 sets `used` to 99, and later calls add nothing.
  if (n > 0) used = std::min(used + n, static_cast<int>(sizeof text) - 1);
}

void sendLine(Engine& engine, const char* format, ...) {
  char text[2 * MaxLineLength];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // The log first: a GUI that has the line may end the engine at once.
  logWrite(engine.log, text);
  flushLog(engine.log);
  // The finished text goes through "%s" so that a percent sign in it isn't read as a format.
  printOut(engine.console, "%s", text);
}

namespace {

constexpr double MaxMillis = 1e12;  // some thirty years

}  // namespace

long clampMillis(double millis) {
  if (millis != millis) return 0;  // not a number
  return static_cast<long>(std::clamp(millis, -MaxMillis, MaxMillis));
}

long millisFrom(const char* text, double millisPerUnit) {
  // With 1000 per unit, "2.5" gives 2500; text that doesn't begin with a number gives 0.
  return clampMillis(std::strtod(text, nullptr) * millisPerUnit);
}

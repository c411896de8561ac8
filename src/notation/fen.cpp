/*
 * Converts between FEN text and Position. readFen does the parsing for both public readers:
 * parseFen lets it write straight into the caller's position, while setUpFromFen reads into a
 * local one, adds tests of playability and copies it out at the end. Pieces must be placed before
 * the castling field is read, because Chess960 rights are resolved by looking for the king and
 * rooks on the board. writeFen goes the other way, building the string field by field.
 */
#include "notation/fen.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "board/attacks.h"
#include "board/tables.h"
#include "notation/setup.h"

namespace {

// Returning false lets a caller store the reason and leave in one statement.
bool fail(std::string& error, const std::string& message) {
  error = message;
  return false;
}

// At most six digits, so atoi stays within int; signs are refused. `value` is left alone on
// failure.
bool parseCounter(const std::string& field, int& value) {
  if (field.empty() || field.size() > 6) return false;
  for (char c : field)
    if (c < '0' || c > '9') return false;
  value = std::atoi(field.c_str());
  return true;
}

// The letters of a Chess960 castling field (see fen.h).
bool isChess960RightLetter(char c) { return std::strchr("KQkqABCDEFGHabcdefgh", c) != nullptr && c != '\0'; }

// One right of a Chess960 castling field, named by `c` (a letter
// isChess960RightLetter takes): its rights bit and rook square set, or
// false with the reason in `error`.
bool readChess960Right(Position& pos, char c, std::string& error) {
  // The case of the letter gives the side, and the rest works on the lower-case letter: 'H'
  // becomes White and 'h'.
  const bool white = c >= 'A' && c <= 'Z';
  const char letter = white ? static_cast<char>(c - 'A' + 'a') : c;
  const int side = white ? White : Black, base = white ? A1 : A8, rook = white ? WROOK : BROOK;
  const int king = white ? pos.whiteKingSquare : pos.blackKingSquare;
  // The king square was stored by placePiece, so the placement must have been read first.
  if (rankOf(king) != rankOf(base)) return fail(error, "a castling right without the king on its first rank");
  int file = -1;
  // The scan runs from the edge towards the king and stops at the first rook, which is the
  // outermost one: with a king on f1 and rooks on g1 and h1, 'K' finds h1.
  if (letter == 'k') {
    for (int f = 7; f > fileOf(king) && file < 0; --f)
      if (pos.board[base + f] == rook) file = f;
  } else if (letter == 'q') {
    for (int f = 0; f < fileOf(king) && file < 0; ++f)
      if (pos.board[base + f] == rook) file = f;
  } else if (pos.board[base + letter - 'a'] == rook) {
    // 'k' and 'q' were taken above, so the letter is a to h and the index stays on the rank.
    file = letter - 'a';
  }
  if (file < 0) return fail(error, std::string("no rook for the castling right '") + c + "'");
  // The rook cannot stand on the king's square, so comparing files settles the wing.
  const int right = castlingRight(side, file > fileOf(king));
  // Naming the same rook twice is accepted, as "KH" does with a rook on h1; a different rook for
  // the same right is refused.
  if ((pos.castleRights & (1 << right)) && pos.castlingRook[right] != base + file)
    return fail(error, "two rooks for one castling right");
  pos.castleRights |= static_cast<std::uint8_t>(1 << right);
  pos.castlingRook[right] = static_cast<std::uint8_t>(base + file);
  return true;
}

// parseFen, whose Chess960 rights that cannot stand are refused when
// `strictRights` and dropped otherwise.
bool readFen(const std::string& fen, Position& pos, std::string& error, Variant variant, bool strictRights) {
  std::istringstream in(fen);
  // An extraction that finds no more input leaves its string alone, so missing counters keep "0"
  // and "1".
  std::string placement, side, castling, ep, halfmove = "0", fullmove = "1", extra;
  if (!(in >> placement >> side >> castling >> ep)) return fail(error, "a FEN needs at least four fields");
  in >> halfmove >> fullmove;
  if (in >> extra) return fail(error, "a FEN has at most six fields");

  // placePiece only updates single squares, so it needs a zeroed record. This also sets no
  // castling rights and no en-passant square. From here on a failure leaves `pos` half filled.
  std::memset(&pos, 0, sizeof pos);
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      // A slash is valid only after exactly eight files, and never after the first rank.
      if (file != 8 || rank == 0) return fail(error, "bad rank in the piece placement");
      --rank, file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return fail(error, "too many squares in a rank");
    } else {
      const char* letters = "KQRBNPkqrbnp";
      const char* found = std::strchr(letters, c);
      // strchr also finds the terminating zero, hence the separate test for it.
      if (!found || c == '\0') return fail(error, std::string("unknown piece letter '") + c + "'");
      if (file >= 8) return fail(error, "too many squares in a rank");
      const int index = static_cast<int>(found - letters);
      // Index 4 ('N') becomes code 5 and index 10 ('n') becomes -5.
      placePiece(pos, rank * 8 + file, index < 6 ? index + 1 : -(index - 5));
      ++file;
    }
  }
  // The last rank has no slash after it, so its length is checked here.
  if (rank != 0 || file != 8) return fail(error, "the piece placement does not cover eight ranks");
  if (popCount(pos.WhiteKing) != 1 || popCount(pos.BlackKing) != 1) return fail(error, "each side needs one king");
  recomputeColourSets(pos);

  if (side == "w")
    pos.sideToMove = White;
  else if (side == "b")
    pos.sideToMove = Black;
  else
    return fail(error, "the side to move must be w or b");

  pos.variant = variant;
  if (variant == Variant::Chess960 && castling != "-") {
    for (char c : castling) {
      if (!isChess960RightLetter(c)) return fail(error, "bad castling field");
      std::string why;
      // The reason goes to a local string, so a right that is merely dropped leaves `error`
      // untouched.
      if (!readChess960Right(pos, c, why) && strictRights) return fail(error, why);
    }
  } else if (castling != "-") {
    // These rights are taken as written, without a look at king or rook; setUpFromFen removes the
    // unfounded ones afterwards.
    for (char c : castling) {
      switch (c) {
        case 'K': pos.castleRights |= WhiteShort; break;
        case 'Q': pos.castleRights |= WhiteLong; break;
        case 'k': pos.castleRights |= BlackShort; break;
        case 'q': pos.castleRights |= BlackLong; break;
        default: return fail(error, "bad castling field");
      }
    }
  }

  if (ep != "-") {
    if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6'))
      return fail(error, "bad en-passant square");
    // "e3" gives 4 + 8 * 2 = 20. Zero can mean none because a1 is never an en-passant square.
    pos.epSquare = static_cast<std::uint8_t>((ep[0] - 'a') + 8 * (ep[1] - '1'));
  }

  // The move number must be well formed but is not kept.
  int fullmoves;
  if (!parseCounter(halfmove, pos.fiftyCounter) || !parseCounter(fullmove, fullmoves))
    return fail(error, "bad move counters");
  return true;
}

}  // namespace

bool parseFen(const std::string& fen, Position& pos, std::string& error, Variant variant) {
  return readFen(fen, pos, error, variant, true);
}

bool setUpFromFen(const std::string& fen, Position& pos, std::string& error, Variant variant) {
  Position read;
  if (!readFen(fen, read, error, variant, false)) return false;
  if ((read.WhitePawns | read.BlackPawns) & (Rank1 | Rank8)) return fail(error, "a pawn on the first or last rank");
  // The side that has just moved may not have left its king attacked.
  if (inCheck(read, read.sideToMove == White ? Black : White)) return fail(error, "the side not to move is in check");
  dropStrandedCastleRights(read);
  if (read.epSquare) {
    const bool whiteToMove = read.sideToMove == White;
    // With White to move and e6 (44) given, the pawn that stepped must be a black one on e5 (36),
    // and e6 itself must be empty.
    const int passer = whiteToMove ? read.epSquare - 8 : read.epSquare + 8;
    const bool behindAPawn = rankOf(read.epSquare) == (whiteToMove ? 5 : 2) && read.board[read.epSquare] == 0 &&
                             read.board[passer] == (whiteToMove ? BPAWN : WPAWN);
    if (!behindAPawn) read.epSquare = 0;
  }
  // The caller's position is written only here, so every refusal above leaves it as it was.
  pos = read;
  return true;
}

std::string writeFen(const Position& pos, int fullmove) {
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int code = pos.board[rank * 8 + file];
      if (code == 0) {
        ++empty;
        continue;
      }
      // A run of empty squares is written when a piece or the end of the rank closes it.
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      // The '?' fills index 0, so the size of the code selects the letter: -5 gives 'n'.
      fen += (code > 0 ? "?KQRBNP" : "?kqrbnp")[code > 0 ? code : -code];
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += pos.sideToMove == White ? " w " : " b ";
  // Remembers the length, so that "-" is added only when no right was written.
  const std::size_t castling = fen.size();
  if (pos.castleRights & WhiteShort) fen += 'K';
  if (pos.castleRights & WhiteLong) fen += 'Q';
  if (pos.castleRights & BlackShort) fen += 'k';
  if (pos.castleRights & BlackLong) fen += 'q';
  if (fen.size() == castling) fen += '-';
  if (pos.epSquare) {
    fen += ' ';
    fen += static_cast<char>('a' + fileOf(pos.epSquare));
    fen += static_cast<char>('1' + rankOf(pos.epSquare));
  } else {
    fen += " -";
  }
  return fen + ' ' + std::to_string(pos.fiftyCounter) + ' ' + std::to_string(fullmove);
}

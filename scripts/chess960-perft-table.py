#!/usr/bin/env python3
"""Writes tests/data/chess960-perft.tsv: Chess960 perft counts from Stockfish.

Usage: chess960-perft-table.py [--stockfish PATH] [OUTPUT]

Run once, by hand (it takes some minutes; run it under `nice -n 10` on a
shared machine); the table it writes is committed, and a CTest checks
kaisla-perft --chess960 against every row. Stockfish (Debian's package
`stockfish`) counts each position with UCI_Chess960 set, `position fen`
and `go perft N`; it also lists the legal moves (`go perft 1`) for the
random plies and writes the FEN reached (`d`). The choices are drawn from a
fixed seed, so the same Stockfish gives the same table.

The rows, as "fen<TAB>depth<TAB>nodes<TAB>comment":
- start positions by number (the FEN column holds the number alone, which
  kaisla-perft --chess960 sets up itself: the numbering is tested too);
- positions a few random plies from a start position;
- "open" positions: a start position whose back ranks keep only king and
  rooks, chosen so that every kind of castling is in reach at once (king or
  rook not moving, the two swapping squares, king and rook side by side, a
  rook between king and corner), some with rights taken away or a few
  random plies played, so that rights get lost and paths get attacked;
- a few positions set up by hand for the cases random play seldom meets.
Castling fields are written alternately as Stockfish writes them (Shredder-
FEN, "HAha") and as X-FEN (K and Q for the outermost rook, the file letter
for an inner one), so both readers are exercised.
"""

import random
import subprocess
import sys

HEADER = "# counts from Stockfish 15.1 (Debian), go perft, UCI_Chess960 true"
SEED = 960

# The knights' two files among the five left, for each of the ten numbers.
KNIGHT_PAIRS = [(0, 1), (0, 2), (0, 3), (0, 4), (1, 2), (1, 3), (1, 4), (2, 3), (2, 4), (3, 4)]


def back_rank(number):
    """White's back rank of Chess960 start position `number` (Scharnagl), a-file first."""
    rank = [None] * 8
    rank[2 * (number % 4) + 1] = "B"
    number //= 4
    rank[2 * (number % 4)] = "B"
    number //= 4

    def empty(n):
        return [f for f in range(8) if rank[f] is None][n]

    rank[empty(number % 6)] = "Q"
    number //= 6
    first, second = (empty(i) for i in KNIGHT_PAIRS[number])
    rank[first] = rank[second] = "N"
    for piece in "RKR":
        rank[empty(0)] = piece
    return "".join(rank)


def rank_text(pieces):
    """A FEN rank from eight letters, '.' for an empty square."""
    out, run = "", 0
    for p in pieces:
        if p == ".":
            run += 1
        else:
            out += (str(run) if run else "") + p
            run = 0
    return out + (str(run) if run else "")


def start_fen(number, keep=None):
    """The start position's FEN, Shredder-FEN rights; `keep` empties the back
    ranks of every other piece letter."""
    rank = back_rank(number)
    if keep is not None:
        rank = "".join(p if p in keep else "." for p in rank)
    files = [chr(ord("a") + f) for f in range(8) if rank[f] == "R"]
    rights = "".join(f.upper() for f in reversed(files)) + "".join(reversed(files))
    return "%s/pppppppp/8/8/8/8/PPPPPPPP/%s w %s - 0 1" % (rank_text(rank.lower()), rank_text(rank), rights)


def board_of(fen):
    """The FEN's placement as 64 letters, a8 first ('.' empty)."""
    squares = ""
    for c in fen.split()[0]:
        if c.isdigit():
            squares += "." * int(c)
        elif c != "/":
            squares += c
    return squares


def x_fen(fen):
    """The FEN with its castling field in X-FEN: K/Q (k/q) where the right's
    rook is the outermost one on its side of the king, its file otherwise."""
    fields = fen.split()
    if fields[2] == "-":
        return fen
    board = board_of(fen)
    out = ""
    for c in fields[2]:
        white = c.isupper()
        row = board[56:64] if white else board[0:8]
        king, rook = ("K", "R") if white else ("k", "r")
        king_file, file = row.index(king), ord(c.lower()) - ord("a")
        side = range(7, king_file, -1) if file > king_file else range(0, king_file)
        outermost = next(f for f in side if row[f] == rook)
        letter = ("k" if file > king_file else "q") if outermost == file else c.lower()
        out += letter.upper() if white else letter
    fields[2] = out
    return " ".join(fields)


class Stockfish:
    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.read_until("uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("isready")
        self.read_until("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def read_until(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, fen, depth):
        self.send("position fen " + fen)
        self.send("go perft %d" % depth)
        lines = self.read_until("Nodes searched")
        moves = [l.split(":")[0] for l in lines if ":" in l and not l.startswith("Nodes")]
        return int(lines[-1].split(":")[1]), moves

    def fen_after(self, fen, moves):
        self.send("position fen %s moves %s" % (fen, " ".join(moves)))
        self.send("d")
        fen_line = [l for l in self.read_until("Checkers") if l.startswith("Fen: ")]
        return fen_line[0][5:]

    def random_plies(self, fen, plies, rng):
        """The FEN after up to `plies` random legal moves (fewer at a mate)."""
        played = []
        for _ in range(plies):
            _, moves = self.perft(self.fen_after(fen, played) if played else fen, 1)
            if not moves:
                break
            played.append(rng.choice(moves))
        return self.fen_after(fen, played) if played else fen

    def quit(self):
        self.send("quit")
        self.proc.wait()


def castling_kinds(number):
    """What an open position of start `number` lets castle: the set of
    'king stays', 'rook stays', 'swap', 'side by side' and 'inner rook'."""
    rank = back_rank(number)
    king = rank.index("K")
    rooks = [f for f in range(8) if rank[f] == "R"]
    kinds = set()
    for rook, king_to, rook_to in ((rooks[1], 6, 5), (rooks[0], 2, 3)):
        if king == king_to:
            kinds.add("king stays")
        if rook == rook_to:
            kinds.add("rook stays")
        if king == rook_to and rook == king_to:
            kinds.add("swap")
        if abs(king - rook) == 1:
            kinds.add("side by side")
    if rooks[1] != 7 or rooks[0] != 0:
        kinds.add("inner rook")
    return kinds


# Positions random play seldom reaches, each with what it shows.
HAND_MADE = [
    ("1r2k3/8/8/8/8/8/8/qR2K3 w B - 0 1", "the rook on b1 shields c1 from the queen until it castles"),
    ("4k3/8/8/8/8/8/8/rR2K3 w B - 0 1", "an enemy rook behind the castling rook"),
    ("4k3/8/8/8/8/8/8/1R2K1Rr w BG - 0 1", "an enemy rook beside the short rook"),
    ("r3k1r1/8/8/8/8/8/8/R3KR2 w FAga - 0 1", "both sides castle, rook on f1 does not move"),
    ("1r4kr/8/8/8/8/8/8/1R4KR w HBhb - 0 1", "kings on the g-file do not move castling short"),
    ("rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", "kings on b1/b8 beside their a-rooks"),
    ("2rkr3/2p1p3/8/8/8/8/2P1P3/2RKR3 w ECec - 0 1", "kings between neighbouring rooks: long castling swaps them"),
    ("r4rk1/8/8/8/8/8/8/R4RK1 w - - 0 1", "no rights left: the king-takes-rook moves are none"),
    ("4k3/8/8/8/8/8/8/R3K1R1 w GA - 0 1", "a rook between king and corner, none on h1"),
    ("4k3/8/8/8/8/7b/8/1R1K3R w HB - 0 1", "a bishop attacks the short path"),
    ("2r1k3/8/8/8/8/8/8/R2K4 w A - 0 1", "the long castled square attacked"),
    ("4k3/8/8/8/8/8/8/R4RK1 w F - 0 1", "long castling from g1 with the inner rook on f1, a rook on a1 too"),
    ("5rkr/8/8/8/8/8/8/5RKR w HFhf - 0 1", "king on g between rooks on f and h"),
    ("r1k4r/8/8/8/8/8/8/R1K4R w HAha - 0 1", "king on c1 does not move castling long"),
    ("4k3/8/8/8/8/8/1p6/R3K2R b KQ - 0 1", "a promotion that takes a castling rook"),
]


def main():
    args = sys.argv[1:]
    stockfish = "/usr/games/stockfish"
    if len(args) >= 2 and args[0] == "--stockfish":
        stockfish = args[1]
        args = args[2:]
    output = args[0] if args else "tests/data/chess960-perft.tsv"
    rng = random.Random(SEED)
    sf = Stockfish(stockfish)
    rows = []

    def add(fen, depth, comment, as_number=None):
        nodes, _ = sf.perft(fen, depth)
        rows.append((str(as_number) if as_number is not None else fen, depth, nodes, comment))
        print("%s %d %d %s" % (rows[-1][0], depth, nodes, comment), file=sys.stderr)

    # Start positions by number: the three named ones and a random choice.
    numbers = [0, 518, 959] + rng.sample([n for n in range(960) if n not in (0, 518, 959)], 27)
    for i, number in enumerate(numbers):
        add(start_fen(number), 4, "start %d" % number, as_number=number)
        if i < 10:
            add(start_fen(number), 5, "start %d" % number, as_number=number)
        if i < 3:
            add(start_fen(number), 6, "start %d" % number, as_number=number)

    # A few random plies from start positions.
    for i in range(30):
        number = rng.randrange(960)
        plies = rng.randrange(4, 16)
        fen = sf.random_plies(start_fen(number), plies, rng)
        fen = x_fen(fen) if i % 2 else fen
        add(fen, 5 if i < 6 else 4, "start %d after %d random plies" % (number, plies))

    # Open positions: every kind of castling, at once or after a few plies.
    wanted = ["king stays", "rook stays", "swap", "side by side", "inner rook"]
    chosen = []
    for kind in wanted:
        having = [n for n in range(960) if kind in castling_kinds(n) and n not in chosen]
        chosen += rng.sample(having, 4)
    for i, number in enumerate(chosen):
        kinds = ", ".join(k for k in wanted if k in castling_kinds(number))
        fen = start_fen(number, keep="KR")
        comment = "start %d, back ranks only kings and rooks (%s)" % (number, kinds)
        add(x_fen(fen) if i % 2 else fen, 4, comment)
        if i % 4 == 0:
            add(fen, 5, comment)
        if i % 10 == 0:
            add(fen, 6, comment)
        # Rights partly taken away: keep one of each side's two at random.
        fields = fen.split()
        kept = rng.choice(fields[2][:2]) + rng.choice(fields[2][2:])
        partial = " ".join(fields[:2] + [kept] + fields[3:])
        add(x_fen(partial) if i % 2 else partial, 4, "start %d, kings and rooks, rights %s only" % (number, kept))
        # And some plies later, with rights lost on the way.
        plies = rng.randrange(2, 9)
        later = sf.random_plies(fen, plies, rng)
        add(x_fen(later) if i % 2 else later, 4, "start %d, kings and rooks, after %d random plies" % (number, plies))

    for i, (fen, comment) in enumerate(HAND_MADE):
        add(fen, 4, comment)
        if i < 5:
            add(fen, 5, comment)

    sf.quit()
    with open(output, "w") as out:
        out.write(HEADER + "\n")
        out.write("fen\tdepth\tnodes\tcomment\n")
        for fen, depth, nodes, comment in rows:
            out.write("%s\t%d\t%d\t%s\n" % (fen, depth, nodes, comment))
    print("%d rows written to %s" % (len(rows), output), file=sys.stderr)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Replays the games of PGN files with Stockfish as the referee of the rules.

Usage: pgn-legality.py [--stockfish PATH] [--kaisla NAME] PGN...

Checks every move of every game, independently of kaisla and of the
program that recorded the games: each game starts from its FEN tag (or the
standard position) and is played in Stockfish with UCI_Chess960 set, so
Chess960 castling counts by its own rules (Stockfish's `go perft 1` lists
the legal moves, its `d` shows the position reached). Each SAN move must
name exactly one legal move, and its check sign must be right.
Castling is written O-O / O-O-O; in Chess960 the king may stay on its
square (only the rook moves) or the rook may (only the king moves): such
castlings are counted apart. A game whose last move leaves the side to move
without a legal move must end as checkmate or stalemate say.

--kaisla NAME: castlings are also counted for the side whose player tag
starts with NAME (e.g. kaisla).

Prints a line for each fault and a summary; exit status 0 when every move
of every game was legal, 1 otherwise, 2 when it could not run.
"""

import re
import subprocess
import sys

STANDARD = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
SAN = re.compile(r"^([NBRQK])?([a-h])?([1-8])?(x)?([a-h][1-8])(?:=?([NBRQ]))?$")


class Stockfish:
    def __init__(self, path):
        self.process = subprocess.Popen(
            [path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1
        )
        self.send("uci")
        self.until("uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("isready")
        self.until("readyok")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def until(self, start):
        lines = []
        for line in self.process.stdout:
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(start):
                return lines
        raise RuntimeError("Stockfish ended")

    def legal_moves(self, fen):
        self.send("position fen " + fen)
        self.send("go perft 1")
        lines = self.until("Nodes searched")
        return [line.split(":")[0] for line in lines if re.match(r"^[a-h][1-8][a-h][1-8][nbrq]?: 1$", line)]

    def after(self, fen, move):
        """The FEN after `move`, and whether the side to move is in check."""
        self.send("position fen %s moves %s" % (fen, move))
        self.send("d")
        lines = self.until("Checkers:")
        fen_line = next(line for line in lines if line.startswith("Fen: "))
        return fen_line[5:], lines[-1].split(":", 1)[1].strip() != ""

    def close(self):
        self.send("quit")
        self.process.wait(timeout=10)


def board_of(fen):
    """Square name -> piece letter."""
    board = {}
    for rank_index, row in enumerate(fen.split()[0].split("/")):
        file_index = 0
        for c in row:
            if c.isdigit():
                file_index += int(c)
            else:
                board["abcdefgh"[file_index] + str(8 - rank_index)] = c
                file_index += 1
    return board


def read_games(text):
    """(tags, moves) for each game of a PGN text; the result tag is taken
    from the movetext when missing."""
    games = []
    tags, body = {}, []

    def finish():
        if tags or "".join(body).strip():
            moves, result = san_moves(" ".join(body))
            games.append((dict(tags, Result=tags.get("Result", result)), moves))

    for line in text.splitlines():
        match = re.match(r'^\[(\w+)\s+"(.*)"\]\s*$', line)
        if match:
            if "".join(body).strip():
                finish()
                tags.clear()
                body.clear()
            tags[match.group(1)] = match.group(2)
        else:
            body.append(line)
    finish()
    return games


def san_moves(movetext):
    text = re.sub(r"\{[^}]*\}", " ", movetext)
    text = re.sub(r";[^\n]*", " ", text)
    while re.search(r"\([^()]*\)", text):
        text = re.sub(r"\([^()]*\)", " ", text)
    moves, result = [], "*"
    for token in text.split():
        token = re.sub(r"^\d+\.+", "", token)
        if token in ("1-0", "0-1", "1/2-1/2", "*"):
            result = token
        elif token and not token.startswith("$"):
            moves.append(token)
    return moves, result


def match_san(san, fen, legal):
    """The UCI move (king takes rook for castling) that SAN names, with
    its kind, or an error text."""
    board = board_of(fen)
    white = fen.split()[1] == "w"
    own = (lambda c: c.isupper()) if white else (lambda c: c.islower())
    plain = san.rstrip("+#!?")
    castlings = [
        m for m in legal
        if board.get(m[:2], "").upper() == "K" and own(board[m[:2]])
        and board.get(m[2:4], "").upper() == "R" and own(board[m[2:4]])
    ]
    if plain in ("O-O", "O-O-O", "0-0", "0-0-0"):
        short = plain in ("O-O", "0-0")
        found = [m for m in castlings if (m[2] > m[0]) == short]
        if len(found) != 1:
            return None, "%s is no legal castling here (legal: %s)" % (san, " ".join(legal))
        return found[0], "castling"
    match = SAN.match(plain)
    if not match:
        return None, "%s is no SAN move" % san
    piece, from_file, from_rank, _, target, promotion = match.groups()
    piece = piece or "P"
    found = []
    for m in legal:
        if m in castlings or m[2:4] != target:
            continue
        mover = board.get(m[:2], "")
        if mover.upper() != piece or not own(mover):
            continue
        if from_file and m[0] != from_file or from_rank and m[1] != from_rank:
            continue
        if (m[4:].upper() or None) != promotion:
            continue
        found.append(m)
    if len(found) != 1:
        what = "names no legal move" if not found else "is ambiguous (%s)" % " ".join(found)
        return None, "%s %s" % (san, what)
    return found[0], "move"


def check_game(engine, number, tags, moves, kaisla, totals):
    faults = []
    fen = tags.get("FEN", STANDARD)
    players = {"w": tags.get("White", "?"), "b": tags.get("Black", "?")}
    legal = engine.legal_moves(fen)
    for ply, san in enumerate(moves):
        side = fen.split()[1]
        move, kind = match_san(san, fen, legal)
        where = "game %d (%s - %s), ply %d %s" % (number, players["w"], players["b"], ply + 1, san)
        if move is None:
            faults.append("%s: %s [%s]" % (where, kind, fen))
            break
        if kind == "castling":
            board = board_of(fen)
            rank = move[1]
            short = move[2] > move[0]
            king_to, rook_to = ("g" if short else "c") + rank, ("f" if short else "d") + rank
            totals["castlings"] += 1
            totals["O-O" if short else "O-O-O"] += 1
            totals["king stays"] += move[:2] == king_to
            totals["rook stays"] += move[2:4] == rook_to
            if kaisla and players[side].startswith(kaisla):
                totals["by " + kaisla] += 1
            assert board[move[2:4]].upper() == "R"
        fen, in_check = engine.after(fen, move)
        legal = engine.legal_moves(fen)
        mate_sign = san.rstrip("!?").endswith("#")
        check_sign = mate_sign or san.rstrip("!?").endswith("+")
        if check_sign != in_check or mate_sign != (in_check and not legal):
            faults.append("%s: check sign wrong (check %s, legal moves %d)" % (where, in_check, len(legal)))
    else:
        if not legal:
            result = tags.get("Result", "*")
            mover = fen.split()[1]
            _, in_check = engine.after(fen, "")
            want = ("0-1" if mover == "w" else "1-0") if in_check else "1/2-1/2"
            if result != want:
                faults.append("game %d: no legal move at the end, result %s (want %s)" % (number, result, want))
    totals["games"] += 1
    totals["plies"] += len(moves)
    return faults


def main(argv):
    stockfish = "/usr/games/stockfish"
    kaisla = None
    files = []
    args = iter(argv)
    for arg in args:
        if arg == "--stockfish":
            stockfish = next(args, stockfish)
        elif arg == "--kaisla":
            kaisla = next(args, None)
        elif arg.startswith("-"):
            sys.stderr.write(__doc__)
            return 2
        else:
            files.append(arg)
    if not files:
        sys.stderr.write(__doc__)
        return 2
    try:
        engine = Stockfish(stockfish)
    except OSError as error:
        print("pgn-legality: cannot start %s: %s" % (stockfish, error), file=sys.stderr)
        return 2
    totals = dict.fromkeys(["games", "plies", "castlings", "O-O", "O-O-O", "king stays", "rook stays"], 0)
    if kaisla:
        totals["by " + kaisla] = 0
    starts = set()
    faults = []
    number = 0
    for path in files:
        with open(path, encoding="latin-1") as file:
            for tags, moves in read_games(file.read()):
                number += 1
                starts.add(tags.get("FEN", STANDARD).split()[0])
                faults += check_game(engine, number, tags, moves, kaisla, totals)
    engine.close()
    for fault in faults:
        print("FAULT " + fault)
    print(", ".join("%s %d" % item for item in totals.items()) + ", start positions %d" % len(starts))
    print("%d faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

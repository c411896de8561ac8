#!/usr/bin/env python3
"""Sums up a match that scripts/match.sh played.

Usage: match-summary.py OUT               the whole match: table, statistics
                                           and exit status
       match-summary.py --game DIR        one line for one game
       match-summary.py --sprt-check OUT  the SPRT's state after the games
                                           that have ended; exit status 10
                                           when it has stopped, 0 when not

Reads, for each game folder: game.txt (kaisla's colour, xboard's exit
status, seconds), game.pgn (result and xboard's reason), xboard.txt
(xboard's own messages, e.g. 'Illegal move "a1a8" from first machine'),
and for each engine folder engine-exit.txt, engine-stuck.txt and
engine-stderr.txt from the engine guard.

Exit status 0 when kaisla never crashed, made an illegal move (or rejected a
legal one), lost on time, made a false claim or hung, and every game ended;
1 otherwise. When the opponent is a second kaisla (OPPONENT kaisla or
self), its faults count too.

The score, Elo, LOS and SPRT come from match-stats.py beside this script,
over the finished games in the order they ended (OUT/finished.txt).

Files are read and the report written byte for byte (as Latin-1), and the
patterns match ASCII letters, digits and blanks only, whatever the bytes.
"""
import importlib.util
import os
import re
import sys
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
KINDS = ("crash", "illegal", "forfeit", "claim", "hang")
LABEL = {
    "crash": "crashes",
    "illegal": "illegal moves",
    "forfeit": "time forfeits",
    "claim": "false claims",
    "hang": "hangs",
}
SIGNAL_NAME = {"2": "INT", "6": "ABRT", "9": "KILL", "11": "SEGV", "13": "PIPE", "15": "TERM"}
RESULT = r"(?:1-0|0-1|1/2-1/2|\*)"


def search(pattern, text, flags=0):
    return re.search(pattern, text, re.ASCII | flags)


def slurp(path):
    """The file's bytes as text, or None when it cannot be read."""
    try:
        with open(path, encoding="latin-1", newline="") as file:
            return file.read()
    except OSError:
        return None


def shown(path):
    """A path as the report prints it: its bytes."""
    return os.fsencode(path).decode("latin-1")


def words(text):
    return [word for word in re.split(r"\s+", text, flags=re.ASCII) if word]


def number(text):
    """The number that a text starts with (after blanks), 0 when none."""
    match = re.match(r"\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)", text, re.ASCII)
    if not match:
        return 0
    value = float(match.group(1))
    return int(value) if value.is_integer() else value


def read_keys(path):
    keys = {}
    for match in re.finditer(r"^(\w+)=(.*)$", slurp(path) or "", re.ASCII | re.MULTILINE):
        keys[match.group(1)] = match.group(2)
    return keys


def other(color):
    return "black" if color == "white" else "white"


def opponent_kind(match):
    """How the opponent is named in the report, and whether it is a kaisla
    too: 'self' is the same kaisla, 'kaisla' a second one (KAISLA_B)."""
    opponent = match.get("opponent", "")
    if opponent == "self":
        return "kaisla (opponent)", True
    if opponent == "kaisla":
        return "kaisla B", True
    return "opponent", False


def engine_end(folder, is_kaisla):
    """How one engine's process ended, from its guard's files: ('', ...)
    when it quit normally, otherwise the fault kind and a description.
    xboard sends SIGTERM along with "quit" to end an engine: the normal end
    of most engines, but kaisla must ignore it (it still has its log to
    finish)."""
    if not os.path.isdir(folder):
        return "", ""
    if not os.path.exists(folder + "/engine-pid.txt"):
        return "crash", "did not start"
    if os.path.exists(folder + "/engine-stuck.txt"):
        return "hang", "still running 10 s after the game"
    end = slurp(folder + "/engine-exit.txt")
    if end is None or not search(r"\S", end):
        return "", "end not recorded"
    if end.endswith("\n"):
        end = end[:-1]
    end = end.split("\n", 1)[0]
    if end == "exit 0":
        return "", ""
    if end == "signal 15" and not is_kaisla:
        return "", "ended by SIGTERM after the game"
    match = re.fullmatch(r"signal (\d+)", end, re.ASCII)
    if match and match.group(1) in SIGNAL_NAME:
        end += " (SIG%s)" % SIGNAL_NAME[match.group(1)]
        if match.group(1) in ("2", "15"):
            end += ", which kaisla must ignore"
    return "crash", end


def count_plies(movetext):
    movetext = re.sub(r"\{[^}]*\}", "", movetext)
    movetext = re.sub(r";[^\n]*", "", movetext)
    variations = 1
    while variations:
        movetext, variations = re.subn(r"\([^()]*\)", "", movetext)
    plies = 0
    for token in words(movetext):
        if re.fullmatch(r"\d+\.+|" + RESULT, token, re.ASCII):
            continue
        if re.sub(r"^\d+\.+", "", token, flags=re.ASCII):
            plies += 1
    return plies


class Game:
    """Everything about one game. Faults are kept per colour; the caller
    maps the colours to kaisla and its opponent."""

    def __init__(self, folder, both_kaisla):
        info = read_keys(folder + "/game.txt")
        self.color = info.get("kaisla_color", "white")
        self.status = info.get("xboard_status", "?")
        self.seconds = info.get("seconds", "0")
        self.faults = {"white": {}, "black": {}}
        self.notes = []
        self.timed_out = False
        match = search(r"(\d+)/?$", folder)
        self.number = int(match.group(1)) if match else 0

        pgn = slurp(folder + "/game.pgn") or ""
        match = search(r'\[Result "([^"]*)"\]', pgn)
        self.result = match.group(1) if match else "*"
        movetext = re.sub(r"^\[.*\]\s*$", "", pgn, flags=re.ASCII | re.MULTILINE)
        self.plies = count_plies(movetext)
        match = search(r"\{([^{}]*)\}\s*" + RESULT + r"\s*$", movetext)
        self.reason = re.sub(r"\s+", " ", match.group(1), flags=re.ASCII) if match else ""
        # timeout(1) ends with 124 when its limit ran out, 137 after its KILL.
        if self.status in ("124", "137"):
            self.timed_out = True
        elif self.status != "0":
            self.notes.append("xboard ended with status %s" % self.status)
        self.find_faults(folder, both_kaisla)

    def fault(self, side, kind, what, keep=False):
        faults = self.faults.setdefault(side, {})
        if not (keep and kind in faults):
            faults[kind] = what

    def find_faults(self, folder, both_kaisla):
        loser = {"1-0": "black", "0-1": "white"}.get(self.result, "")
        reason = self.reason
        match = re.match(r"(White|Black)( wins on time|'s flag fell)", reason)
        if match:
            side = match.group(1).lower()
            self.fault(other(side) if match.group(2) == " wins on time" else side, "forfeit", reason)
        elif reason.startswith("Both flags fell"):
            for side in ("white", "black"):
                self.fault(side, "forfeit", reason)
        elif loser and search(r"Forfeit due to (invalid|illegal) move|False illegal-move claim", reason):
            self.fault(loser, "illegal", reason)
        elif loser and search(r"False (win|draw|loss)? ?claim", reason, re.IGNORECASE):
            self.fault(loser, "claim", reason)
        # Polyglot checks a UCI engine's moves itself and resigns for it, e.g.
        # "polyglot: resign (illegal engine move by white: b1b2)": xboard never
        # sees the move.
        match = search(r"illegal engine move by (white|black)", reason)
        if match:
            self.fault(match.group(1), "illegal", reason)

        # xboard names the side that sent an illegal move: first is White.
        out = slurp(folder + "/xboard.txt") or ""
        for pattern, what in ((r'Illegal move "([^"]*)" from (first|second) machine', "illegal move %s"),
                              (r'Illegal move "([^"]*)" \(rejected by (first|second) chess program\)',
                               "rejected the move %s")):
            for match in re.finditer(pattern, out, re.ASCII):
                side = "white" if match.group(2) == "first" else "black"
                self.fault(side, "illegal", what % match.group(1), keep=True)

        engine_folder = {self.color: folder + "/kaisla", other(self.color): folder + "/opponent"}
        for side in ("white", "black"):
            is_kaisla = side == self.color or both_kaisla
            kind, what = engine_end(engine_folder.get(side, ""), is_kaisla)
            # The game limit's timeout(1) signals xboard's whole process
            # group, the engines with it: its TERM or KILL ended the game
            # (the hang row counts that), not the engine.
            if kind == "crash" and self.timed_out and re.match(r"signal (9|15)\b", what, re.ASCII):
                kind, what = "", "ended by the game limit's signal (%s)" % what.split(" (")[0]
            if kind:
                self.fault(side, kind, "engine: " + what)
                # An engine that died loses on time: that is the crash, not a
                # second fault.
                if kind == "crash":
                    self.faults[side].pop("forfeit", None)
            elif what:
                self.notes.append("%s engine: %s" % (side, what))
            stderr = slurp(engine_folder.get(side, "") + "/engine-stderr.txt") or ""
            match = search(r"(\S[^\n]*)", stderr)
            if match:
                self.notes.append("%s engine wrote to standard error: %s" % (side, match.group(1)))

    def score(self):
        """kaisla's result: win, draw, loss or unfinished."""
        if self.result == "1/2-1/2":
            return "draw"
        if self.result not in ("1-0", "0-1"):
            return "unfinished"
        return "win" if (self.result == "1-0") == (self.color == "white") else "loss"

    def describe(self, opponent_label):
        line = "game %d: kaisla %s, %s %s (%s), %d plies, %d s" % (
            self.number, self.color, self.result, self.score(),
            self.reason if self.reason not in ("", "0") else "no reason given",
            self.plies, number(self.seconds))
        faults = []
        for side in (self.color, other(self.color)):
            who = "kaisla" if side == self.color else opponent_label
            for kind in KINDS:
                if kind in self.faults.get(side, {}):
                    faults.append("%s %s: %s" % (who, kind, self.faults[side][kind]))
        if self.timed_out:
            faults.append("timed out after %s s: hang" % self.seconds)
        return line + "".join("\n    FAULT " + fault for fault in faults) + \
            "".join("\n    note: " + note for note in self.notes)


def game_folders(out):
    try:
        names = os.listdir(out)
    except OSError as error:
        sys.stderr.write("match-summary: cannot read %s: %s\n" % (out, error.strerror))
        sys.exit(error.errno or 255)
    return sorted(name for name in names
                  if re.match(r"game-\d+$", name, re.ASCII) and os.path.isdir(out + "/" + name))


def results_in_order(out, games):
    """kaisla's results (w, d, l) of the finished games in the order they
    ended: as finished.txt lists them, then any it does not."""
    by_number = {str(game.number): game for game in games}
    order = []
    for word in words(slurp(out + "/finished.txt") or ""):
        if word in by_number and word not in order:
            order.append(word)
    order += sorted((n for n in by_number if n not in order), key=int)
    letter = {"win": "w", "draw": "d", "loss": "l"}
    return "".join(letter.get(by_number[n].score(), "") for n in order)


def sprt_options(match):
    if not match.get("sprt", ""):
        return []
    return ["--sprt", match["sprt"], "--alpha", match.get("alpha", "0.05"), "--beta", match.get("beta", "0.05")]


def match_stats(argv):
    """Runs match-stats.py with these arguments: its report printed, its
    exit status returned (1 when it broke down, as its own process would)."""
    sys.dont_write_bytecode = True  # no __pycache__ in scripts/
    try:
        found = importlib.util.spec_from_file_location("match_stats", HERE + "/match-stats.py")
        stats = importlib.util.module_from_spec(found)
        found.loader.exec_module(stats)
        status = stats.main(argv)
    except Exception:
        traceback.print_exc()
        status = 1
    sys.stdout.flush()
    return status


def summary(out):
    match = read_keys(out + "/match.txt")
    opponent_label, both_kaisla = opponent_kind(match)
    self_play = match.get("opponent", "") == "self"
    folders = game_folders(out)
    finished = []
    count = {"win": 0, "draw": 0, "loss": 0, "unfinished": 0}
    fault = {"kaisla": dict.fromkeys(KINDS, 0), "opponent": dict.fromkeys(KINDS, 0)}
    where = {"kaisla": {}, "opponent": {}, "game": {}}
    timed_out = 0
    game_seconds = 0
    for name in folders:
        game = Game(out + "/" + name, both_kaisla)
        count[game.score()] += 1
        if game.score() != "unfinished":
            finished.append(game)
        game_seconds += number(game.seconds)
        for side in ("white", "black"):
            who = "kaisla" if side == game.color or self_play else "opponent"
            for kind in game.faults.get(side, {}):
                fault[who][kind] += 1
                where[who].setdefault(kind, []).append(game.number)
        if game.timed_out:
            timed_out += 1
            where["game"].setdefault("hang", []).append(game.number)

    opponent = match.get("opponent", "?")
    if opponent == "kaisla":
        opponent = "kaisla B"
    points = count["win"] + count["draw"] / 2
    print("\n== kaisla against %s: %d games, %s moves in %s min"
          % (opponent, len(folders), match.get("mps", "?"), match.get("tc", "?")))
    print("kaisla: %d wins, %d draws, %d losses, %d unfinished; %.1f of %d points"
          % (count["win"], count["draw"], count["loss"], count["unfinished"], points,
             len(folders) - count["unfinished"]))
    print("%-30s %8s %10s" % ("", "kaisla", "" if self_play else opponent))
    for kind in KINDS:
        row = "%-30s %8d" % (LABEL[kind], fault["kaisla"][kind] + (timed_out if kind == "hang" else 0))
        if not self_play:
            row += " %10d" % fault["opponent"][kind]
        games = where["kaisla"].get(kind, []) + where["opponent"].get(kind, [])
        if kind == "hang":
            games += where["game"].get("hang", [])
        if games:
            row += "   (games %s)" % ", ".join(str(n) for n in sorted(set(games)))
        print(row)
    if self_play:
        print("(in self-play both engines are kaisla and count as kaisla)")
    elif both_kaisla:
        print("(kaisla B is the opponent kaisla: its faults count as kaisla's do)")
    print("hangs count games that ran past the %s s limit (%d) and engines still running after their game"
          % (match.get("game_timeout", "?"), timed_out))
    print("wall time: %d s (games %d s)" % (number(match.get("wall_seconds", str(game_seconds))), game_seconds))
    print("games: %s/games.pgn, per game: %s/game-NNN/" % (shown(out), shown(out)))

    # Score, Elo, LOS and the SPRT's verdict, over the finished games.
    if match_stats(sprt_options(match) + [results_in_order(out, finished)]) != 0:
        print("(match-stats.py failed: no statistics)")

    bad = count["unfinished"] + timed_out + sum(fault["kaisla"].values())
    if both_kaisla:
        bad += sum(fault["opponent"].values())
    if bad:
        print("RESULT: FAIL (kaisla faults, hangs or unfinished games above)")
        return 1
    print("RESULT: PASS")
    return 0


def main(argv):
    # Lines as they come, before those of a game or of the caller.
    sys.stdout.reconfigure(encoding="latin-1", errors="replace", line_buffering=True)
    if len(argv) == 2 and argv[0] == "--game":
        label, both_kaisla = opponent_kind(read_keys(argv[1] + "/../match.txt"))
        print(Game(argv[1], both_kaisla).describe(label))
        return 0
    if len(argv) == 2 and argv[0] == "--sprt-check":
        out = argv[1]
        match = read_keys(out + "/match.txt")
        _, both_kaisla = opponent_kind(match)
        games = [Game(out + "/" + name, both_kaisla) for name in game_folders(out)]
        finished = [game for game in games if game.score() != "unfinished"]
        return match_stats(sprt_options(match) + ["--check", results_in_order(out, finished)])
    if len(argv) != 1:
        sys.stderr.write("usage: match-summary.py OUT | --game DIR | --sprt-check OUT\n")
        return 255
    return summary(argv[0])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""A deliberately faulty engine for checking that scripts/match.sh notices faults.

Usage: faulty-engine.py FAULT AFTER [ENGINE] [--log FILE]

Plays the moves of ENGINE (default /usr/games/fairymax) by relaying its
standard input and output, and after AFTER moves of its own commits FAULT
instead of its next move. ENGINE may speak xboard's protocol ("move e2e4")
or UCI ("bestmove e2e4"):
  illegal  announces a move that no side can make (a1a8 with a rook
           standing on a1 behind its own pawn, or from an empty square)
  exit     exits at once with status 3
  segv     dies of a segmentation fault
  hang     goes silent and never moves again (the clock runs out)
  reject   answers the opponent's next move with "Illegal move: ..."
           (xboard's protocol only)
  none     nothing: plays the whole game as ENGINE would
Like kaisla it ignores SIGINT and SIGTERM. It takes kaisla's --log FILE,
which match.sh gives every kaisla, and writes no log.
"""
import ctypes
import os
import signal
import subprocess
import sys
import threading


def main() -> int:
    args = sys.argv[1:]
    if "--log" in args:
        at = args.index("--log")
        del args[at : at + 2]
    if len(args) < 2:
        sys.stderr.write(__doc__)
        return 2
    fault, after = args[0], int(args[1])
    engine = args[2] if len(args) > 2 else "/usr/games/fairymax"
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    signal.signal(signal.SIGTERM, signal.SIG_IGN)

    child = subprocess.Popen(
        [engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1
    )
    state = {"moves": 0, "faulted": False}
    lock = threading.Lock()

    def out(line: str) -> None:
        sys.stdout.write(line)
        sys.stdout.flush()

    def relay_engine() -> None:
        for line in child.stdout:
            with lock:
                if state["faulted"] and fault in ("hang", "illegal"):
                    continue
                if line.startswith(("move ", "bestmove ")):
                    if state["moves"] >= after and fault in ("illegal", "exit", "segv", "hang"):
                        state["faulted"] = True
                        if fault in ("exit", "segv"):
                            # The relayed engine holds the board program's pipe
                            # too (as its standard error): end it first.
                            child.kill()
                            if fault == "segv":
                                ctypes.string_at(0)  # reads address 0
                            os._exit(3)
                        if fault == "illegal":
                            out(line.split()[0] + " a1a8\n")
                        continue
                    state["moves"] += 1
                out(line)

    threading.Thread(target=relay_engine, daemon=True).start()
    for line in sys.stdin:
        with lock:
            is_move = len(line) >= 5 and line[0] in "abcdefgh" and line[1] in "12345678"
            if fault == "reject" and is_move and state["moves"] >= after and not state["faulted"]:
                state["faulted"] = True
                out("Illegal move: " + line)
                continue
        try:
            child.stdin.write(line)
            child.stdin.flush()
        except BrokenPipeError:
            break
        if line.strip() == "quit":
            break
    try:
        child.stdin.close()
        child.wait(timeout=5)
    except Exception:
        child.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs an engine for xboard and records how it ended.

Usage, as xboard's engine command: engine-guard.py ENGINE [ARGS...]

xboard does not notice an engine that dies in the middle of a game: it only
sees that engine's clock run out. So the guard starts the engine as its
child, passes on the SIGINT and SIGTERM that xboard sends to a protocol
version 1 engine (the engine itself starts with the default actions, as it
would under xboard directly), and when the engine ends writes one line to
engine-exit.txt in the current folder (the engine's folder): "exit N" or
"signal N". The engine's standard error goes to engine-stderr.txt, where a
sanitizer report lands. engine-pid.txt lets the match script end an
engine that outlives the match.

The engine gets the guard's standard input and output as they are: the
guard never reads or writes them, since xboard takes anything on the
output for the engine's. Run it as `python3 -I -S`: then no setting from
the environment or the site can make Python print or read at start-up.

Exit status: the engine's, or 1 when it died of a signal or was lost.
"""
import os
import signal
import sys

PASSED_ON = (signal.SIGINT, signal.SIGTERM)


def say(text):
    """Writes to standard error without Python's buffer (kept out of a child
    that is about to exec or exit)."""
    try:
        os.write(2, text.encode(errors="replace"))
    except OSError:
        pass


def start_engine(argv):
    """In the child: the engine's signal actions and standard error, then
    the engine itself in place of this process. Never returns."""
    # Python ignores SIGPIPE and SIGXFSZ, and an ignored signal stays ignored
    # across exec: give the engine the default actions, as a shell would.
    for number in PASSED_ON + (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(number, signal.SIG_DFL)
    try:
        fd = os.open("engine-stderr.txt", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o666)
    except OSError as error:
        say("engine-guard: engine-stderr.txt: %s\n" % error.strerror)
        os._exit(error.errno or 255)
    os.dup2(fd, 2)
    os.close(fd)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, PASSED_ON)
    try:
        os.execvp(argv[0], argv)
    except OSError as error:
        say("engine-guard: cannot start %s: %s\n" % (argv[0], error.strerror))
    os._exit(127)


def main(argv):
    if not argv:
        say("usage: engine-guard.py ENGINE [ARGS...]\n")
        return 255
    # A signal that comes while the engine is being started waits for the
    # handler below, which passes it on.
    signal.pthread_sigmask(signal.SIG_BLOCK, PASSED_ON)
    try:
        pid = os.fork()
    except OSError as error:
        say("engine-guard: fork: %s\n" % error.strerror)
        return error.errno or 255
    if pid == 0:
        start_engine(argv)

    def pass_on(number, frame):
        try:
            os.kill(pid, number)
        except OSError:
            pass

    for number in PASSED_ON:
        signal.signal(number, pass_on)
    signal.pthread_sigmask(signal.SIG_UNBLOCK, PASSED_ON)
    try:
        with open("engine-pid.txt", "w") as file:
            file.write("%d\n" % pid)
    except OSError:
        pass

    # waitpid goes on waiting after a passed-on signal by itself.
    try:
        status = os.waitpid(pid, 0)[1]
    except ChildProcessError:
        status = None
    if status is None:
        how = "lost"
    elif status & 127:
        how = "signal %d" % (status & 127)
    else:
        how = "exit %d" % (status >> 8)
    try:
        with open("engine-exit.txt", "a") as file:
            file.write(how + "\n")
    except OSError:
        pass
    return 1 if status is None or status & 127 else status >> 8


if __name__ == "__main__":
    # os._exit: nothing of Python's own (a flush of standard output) at exit.
    os._exit(main(sys.argv[1:]))

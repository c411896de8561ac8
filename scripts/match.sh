#!/usr/bin/env bash
# Plays kaisla against Fairy-Max (or against itself) under the real xboard in
# its no-GUI match mode, one xboard per game, and sums up what went wrong.
#
# Usage: scripts/match.sh [GAMES] [OPPONENT]
#   GAMES     number of games (default 10); kaisla has White in the odd ones
#   OPPONENT  fairymax (default), self (kaisla against itself), or the
#             command of another xboard engine (protocol version 2)
#
# Environment:
#   KAISLA        the engine under test (default: $BUILD/kaisla, built first)
#   BUILD         build folder for the default engine (default: build)
#   TC, MPS       time control, as xboard's -tc (minutes[:seconds]) and -mps
#                 (moves per control); default 1 and 40: 40 moves in 1 minute
#   GAME_TIMEOUT  seconds one game may last before it counts as hung
#                 (default: from the time control, enough for 240 moves a side)
#   OUT           folder for the results (default $BUILD/match/<date-time>)
#
# Each game gets OUT/game-NNN/ with the engines' folders kaisla/ and
# opponent/ (kaisla's logfile.txt, book.txt copied from play/, the engine's
# standard error and how it ended), the game's game.pgn, xboard's transcript
# debug.txt, its own output xboard.txt and the command that ran it,
# command.txt. OUT/games.pgn holds all games.
#
# Exit status: 0 when kaisla neither crashed, made an illegal move (or
# rejected a legal one), lost on time, made a false claim nor hung, and every
# game ended; 1 otherwise; 2 when the match could not run.
# scripts/match-selftest.sh checks that each of these faults is noticed.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
games=${1:-10}
opponent=${2:-fairymax}
BUILD=${BUILD:-build}
TC=${TC:-1}
MPS=${MPS:-40}
case $BUILD in /*) build_dir=$BUILD ;; *) build_dir=$root/$BUILD ;; esac
OUT=${OUT:-$build_dir/match/$(date +%Y%m%d-%H%M%S)}

die() { echo "match: $*" >&2; exit 2; }

[[ $games =~ ^[1-9][0-9]*$ ]] || die "GAMES must be a positive number, not '$games'"
[[ $MPS =~ ^[0-9]+$ ]] || die "MPS must be a number, not '$MPS'"
[[ $TC =~ ^[0-9]+(:[0-5][0-9])?$ ]] || die "TC must be minutes[:seconds], not '$TC'"

# Debian installs xboard and Fairy-Max in its games folder, which is not on
# root's PATH.
export PATH="$PATH:/usr/games"

install_tools() {
    local missing=()
    command -v xboard >/dev/null || missing+=(xboard)
    command -v xvfb-run >/dev/null || missing+=(xvfb)
    if [[ $opponent == fairymax ]] && ! command -v fairymax >/dev/null; then
        missing+=(fairymax)
    fi
    command -v perl >/dev/null || missing+=(perl)
    ((${#missing[@]} == 0)) && return 0
    echo "match: installing ${missing[*]}" >&2
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq >&2 &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq xboard fairymax xvfb perl >&2 ||
        die "could not install ${missing[*]}"
}
install_tools

if [[ -z ${KAISLA:-} ]]; then
    # The engine alone, configured as `make build` does it.
    # (Without make's own settings when run from make: they only add noise.)
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
        env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$build_dir" --target kaisla -j "$(nproc)" >&2 ||
        die "the build failed"
    KAISLA=$build_dir/kaisla
fi
# xboard starts each engine in its own folder: make the command absolute.
absolute_command() {
    local first=${1%% *} path
    path=$(command -v "$first") || die "no engine '$first'"
    [[ -x $path ]] || die "'$path' is not executable"
    [[ $path == */* ]] && path=$(realpath -s "$path")
    printf '%s%s' "$path" "${1#"$first"}"
}
KAISLA=$(absolute_command "$KAISLA") || exit 2

case $opponent in
    fairymax) opponent_cmd=$(command -v fairymax) ; opponent_name=fairymax ; opponent_version=2 ;;
    self) opponent_cmd=$KAISLA ; opponent_name=kaisla ; opponent_version=1 ;;
    *) opponent_cmd=$(absolute_command "$opponent") || exit 2
       opponent_name=$(basename "${opponent%% *}") ; opponent_version=2 ;;
esac

# The game can take 240 moves a side: so many controls of the clock each,
# plus a minute for start-up and slack.
if [[ -z ${GAME_TIMEOUT:-} ]]; then
    tc_seconds=$((10#${TC%%:*} * 60))
    [[ $TC == *:* ]] && tc_seconds=$((tc_seconds + 10#${TC#*:}))
    per_control=$MPS
    ((per_control > 0)) || per_control=240
    GAME_TIMEOUT=$((60 + 2 * tc_seconds * ((240 + per_control - 1) / per_control)))
fi
[[ $GAME_TIMEOUT =~ ^[1-9][0-9]*$ ]] || die "GAME_TIMEOUT must be a positive number"

mkdir -p "$OUT/bin" "$OUT/home" || die "cannot create $OUT"
OUT=$(cd "$OUT" && pwd)
[[ $OUT$root == *' '* ]] && die "xboard splits engine commands at blanks: use folders without them"

# xboard names an engine of protocol version 1 after its command, so each
# engine is started by a script named after it that runs it under the guard.
guard=$root/scripts/engine-guard.pl
printf '#!/bin/sh\nexec perl %s %s\n' "$guard" "$KAISLA" >"$OUT/bin/kaisla"
printf '#!/bin/sh\nexec perl %s %s\n' "$guard" "$opponent_cmd" >"$OUT/bin/$opponent_name"
chmod +x "$OUT/bin/kaisla" "$OUT/bin/$opponent_name"

{
    echo "engine=$KAISLA"
    echo "opponent=$opponent"
    echo "opponent_cmd=$opponent_cmd"
    echo "games=$games"
    echo "tc=$TC"
    echo "mps=$MPS"
    echo "game_timeout=$GAME_TIMEOUT"
} >"$OUT/match.txt"

# Waits for an engine's guard to record its end, and ends an engine that
# outlives its xboard by more than a few seconds.
await_engine() {
    local dir=$1 waited=0 gone=0 pid
    [[ -f $dir/engine-pid.txt ]] || return 0
    pid=$(cat "$dir/engine-pid.txt")
    [[ $pid =~ ^[0-9]+$ ]] || return 0
    while [[ ! -s $dir/engine-exit.txt ]] && ((waited < 20)); do
        # An engine killed with its guard (the game's time limit) leaves no
        # record: do not wait for one.
        kill -0 "$pid" 2>/dev/null || ((gone++ < 4)) || break
        sleep 0.5
        waited=$((waited + 1))
    done
    if [[ ! -s $dir/engine-exit.txt ]] && kill -0 "$pid" 2>/dev/null; then
        echo "still running 10 s after the game" >"$dir/engine-stuck.txt"
        kill -KILL "$pid" 2>/dev/null
        sleep 1
    fi
}

echo "match: $games games, kaisla ($KAISLA) against $opponent, $MPS moves in $TC min; results in $OUT" >&2
match_start=$(date +%s)
for ((i = 1; i <= games; i++)); do
    g=$OUT/$(printf 'game-%03d' "$i")
    mkdir -p "$g/kaisla" "$g/opponent"
    [[ -f $root/play/book.txt ]] && cp "$root/play/book.txt" "$g/kaisla/"
    [[ $opponent == self && -f $root/play/book.txt ]] && cp "$root/play/book.txt" "$g/opponent/"

    kaisla_args=("$OUT/bin/kaisla" "$g/kaisla" 1)
    opponent_args=("$OUT/bin/$opponent_name" "$g/opponent" "$opponent_version")
    if ((i % 2 == 1)); then
        color=white
        white=("${kaisla_args[@]}") black=("${opponent_args[@]}")
    else
        color=black
        white=("${opponent_args[@]}") black=("${kaisla_args[@]}")
    fi

    # HOME keeps the user's xboard settings out, and xboard's own settings out
    # of the user's home. Without -delayAfterQuit -1 xboard would kill the
    # guard rather than the engine, and the engine's end would go unrecorded.
    command=(timeout -k 10 "$GAME_TIMEOUT" xvfb-run -a xboard -noGUI -mg 1
        -fcp "${white[0]}" -fd "${white[1]}" -firstProtocolVersion "${white[2]}"
        -scp "${black[0]}" -sd "${black[1]}" -secondProtocolVersion "${black[2]}"
        -tc "$TC" -mps "$MPS" -xponder -autoflag -xexit -delayAfterQuit -1
        -sgf "$g/game.pgn" -debug -nameOfDebugFile "$g/debug.txt"
        -saveSettingsOnExit false -soundProgram true)
    printf 'HOME=%q' "$OUT/home" >"$g/command.txt"
    printf ' %q' "${command[@]}" >>"$g/command.txt"
    echo >>"$g/command.txt"
    start=$(date +%s)
    HOME=$OUT/home "${command[@]}" </dev/null >"$g/xboard.txt" 2>&1
    status=$?
    await_engine "$g/kaisla"
    await_engine "$g/opponent"
    {
        echo "kaisla_color=$color"
        echo "xboard_status=$status"
        echo "seconds=$(($(date +%s) - start))"
    } >"$g/game.txt"
    [[ -f $g/game.pgn ]] && cat "$g/game.pgn" >>"$OUT/games.pgn"
    perl "$root/scripts/match-summary.pl" --game "$g" >&2
done
echo "wall_seconds=$(($(date +%s) - match_start))" >>"$OUT/match.txt"

perl "$root/scripts/match-summary.pl" "$OUT"

#!/usr/bin/env bash
# Plays kaisla against another engine under the real xboard in its no-GUI
# match mode, one xboard per game, and sums up the result and what went wrong.
#
# Usage: scripts/match.sh [GAMES] [OPPONENT]
#   GAMES     number of games (default 10); kaisla has White in the odd ones
#   OPPONENT  fairymax (default), phalanx, gnuchess, stockfish, glaurung,
#             toga2 and ethereal (the last five by UCI; ethereal through
#             scripts/ethereal-uci.sh), self (kaisla against itself), kaisla
#             (a second kaisla: KAISLA_B), or the command of another engine
#             (xboard protocol 2 unless PROTOCOL_B says otherwise). Named
#             engines, xboard, Xvfb, Python 3 and Polyglot (for UCI) are
#             installed from Debian when missing.
#
# Environment:
#   KAISLA        the engine under test (default: $BUILD/kaisla, built first)
#   KAISLA_ARGS   extra arguments for it, split at blanks (e.g. --style strong)
#   PROTOCOL      how xboard talks to it: 1 (default: -firstProtocolVersion 1),
#                 2 (xboard's default protocol 2: no version passed) or uci
#                 (xboard's -fUCI: through the Polyglot adapter)
#   KAISLA_B      the opponent kaisla's binary (default: the same as KAISLA)
#   KAISLA_B_ARGS its extra arguments; PROTOCOL_B its protocol (default:
#                 PROTOCOL). PROTOCOL_B also applies to an opponent given by
#                 its command (default 2 there). 'self' is the same command,
#                 arguments and protocol as kaisla's.
#   BUILD         build folder for the default engine (default: build)
#   TC, MPS       time control, as xboard's -tc (minutes[:seconds]) and -mps
#                 (moves per control); default 1 and 40: 40 moves in 1 minute
#   INC           seconds added after each move (xboard's -inc, e.g. 0.01); with
#                 it the clock is incremental and MPS does not count
#   PONDER_FIRST  1: kaisla ponders (xboard's -ponder sends "hard" to both
#                 engines; the opponent then gets "easy" through its computer
#                 string, xboard's -firstComputerString/-secondComputerString).
#                 Default 0: nobody ponders (-xponder).
#   START_FEN_FILE  a file of start positions, one FEN a line, given to xboard
#                 as -lpf. Each xboard plays one game, so its auto-stepping
#                 index (-lpi -1/-2) would always start at the first position:
#                 the script passes -lpi itself, with each position played
#                 twice in a row, kaisla White and then Black (as -lpi -2),
#                 and starts over after the last position.
#   VARIANT       the variant played, given to xboard as -variant (e.g.
#                 fischerandom for Chess960); default: normal chess, no
#                 -variant. Both engines must announce it (protocol 2's
#                 feature variants; Polyglot announces fischerandom for a UCI
#                 engine with the option UCI_Chess960 and sets it).
#                 With fischerandom and no START_FEN_FILE, each pair of games
#                 starts from one Chess960 position, kaisla White and then
#                 Black, given to xboard by its number 0-959 (-defaultFrcPosition;
#                 518 is the standard position). The numbers are drawn at
#                 random from FRC_SEED, each once until all 960 are used.
#   FRC_SEED      the seed for those numbers (default: a random one, written
#                 to match.txt; the same seed gives the same positions again)
#   CONCURRENCY   games played at once, each in its own Xvfb and xboard
#                 (default 1). The machine's cores are shared: keep it at or
#                 below the number of cores, and at 1 when pondering.
#   SPRT          elo0,elo1 (e.g. 0,10): a sequential test of kaisla's Elo
#                 against the opponent, checked after each finished game; the
#                 match stops once it accepts H0 (Elo <= elo0) or H1
#                 (Elo >= elo1), or after GAMES. ALPHA and BETA are its error
#                 rates (default 0.05 each). scripts/match-stats.py says how.
#   KAISLA_OPTIONS, OPPONENT_OPTIONS  engine options that xboard sets once the
#                 engine has announced them (xboard's -firstOptions), as
#                 "name=value,name=value", e.g. UCI_LimitStrength=1,UCI_Elo=1500;
#                 a UCI engine's options through the Polyglot adapter alike
#   ADJUDICATE    centipawns: a game is over, lost for the side behind, once
#                 both engines' reported scores stay beyond this for 6 plies
#                 (xboard's -adjudicateLossThreshold; it shortens self-play in
#                 won endings). Default: no adjudication by score.
#   DRAW_MOVES    a game still going after this many moves is a draw (xboard's
#                 -adjudicateDrawMoves). Default: none.
#   GAME_TIMEOUT  seconds one game may last before it counts as hung
#                 (default: from the time control, enough for 500 moves a side;
#                 a silent engine loses on time long before, by -autoflag)
#   OUT           folder for the results (default $BUILD/match/<date-time>)
#
# xboard's ping is left as xboard uses it: it pings every protocol-2 engine
# that announces feature ping=1 (this xboard has no option to change that).
#
# Each game gets OUT/game-NNN/ with the engines' folders kaisla/ and
# opponent/ (logfile.txt, book.txt copied from play/ for each kaisla, the
# engine's standard error and how it ended), the game's game.pgn, xboard's
# transcript debug.txt, its own output xboard.txt and the command that ran
# it, command.txt. OUT/games.pgn holds all games, OUT/finished.txt the game
# numbers in the order the games ended (the order the SPRT takes them in).
# scripts/pgn-legality.py OUT/games.pgn replays every game with Stockfish
# judging the moves, Chess960 castling included.
#
# Exit status: 0 when kaisla (each kaisla, when both sides are kaisla)
# neither crashed, made an illegal move (or rejected a legal one), lost on
# time, made a false claim nor hung, and every game ended; 1 otherwise; 2
# when the match could not run. The SPRT's verdict does not change it.
# scripts/match-selftest.sh checks that each of these faults is noticed.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
games=${1:-10}
opponent=${2:-fairymax}
BUILD=${BUILD:-build}
TC=${TC:-1}
MPS=${MPS:-40}
INC=${INC:-}
PROTOCOL=${PROTOCOL:-1}
PONDER_FIRST=${PONDER_FIRST:-0}
CONCURRENCY=${CONCURRENCY:-1}
START_FEN_FILE=${START_FEN_FILE:-}
SPRT=${SPRT:-}
ADJUDICATE=${ADJUDICATE:-}
DRAW_MOVES=${DRAW_MOVES:-}
VARIANT=${VARIANT:-}
FRC_SEED=${FRC_SEED:-$((RANDOM * 32768 + RANDOM))}
ALPHA=${ALPHA:-0.05}
BETA=${BETA:-0.05}
KAISLA_ARGS=${KAISLA_ARGS:-}
KAISLA_B_ARGS=${KAISLA_B_ARGS:-}
case $BUILD in /*) build_dir=$BUILD ;; *) build_dir=$root/$BUILD ;; esac
OUT=${OUT:-$build_dir/match/$(date +%Y%m%d-%H%M%S)}

die() { echo "match: $*" >&2; exit 2; }

[[ $games =~ ^[1-9][0-9]*$ ]] || die "GAMES must be a positive number, not '$games'"
[[ $MPS =~ ^[0-9]+$ ]] || die "MPS must be a number, not '$MPS'"
[[ $TC =~ ^[0-9]+(:[0-5][0-9])?$ ]] || die "TC must be minutes[:seconds], not '$TC'"
[[ -z $INC || $INC =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "INC must be seconds, not '$INC'"
[[ -z $ADJUDICATE || $ADJUDICATE =~ ^[1-9][0-9]*$ ]] || die "ADJUDICATE must be centipawns, not '$ADJUDICATE'"
[[ -z $DRAW_MOVES || $DRAW_MOVES =~ ^[1-9][0-9]*$ ]] || die "DRAW_MOVES must be a number of moves, not '$DRAW_MOVES'"
[[ -z $VARIANT || $VARIANT =~ ^[a-z][a-z0-9]*$ ]] || die "VARIANT must be a variant's name as xboard's -variant takes it, not '$VARIANT'"
[[ $FRC_SEED =~ ^[0-9]+$ ]] || die "FRC_SEED must be a number, not '$FRC_SEED'"
[[ $PONDER_FIRST == [01] ]] || die "PONDER_FIRST must be 0 or 1, not '$PONDER_FIRST'"
[[ $CONCURRENCY =~ ^[1-9][0-9]*$ ]] || die "CONCURRENCY must be a positive number, not '$CONCURRENCY'"
valid_protocol() { [[ $2 == 1 || $2 == 2 || $2 == uci ]] || die "$1 must be 1, 2 or uci, not '$2'"; }
valid_protocol PROTOCOL "$PROTOCOL"
# Waiting for whichever game ends first needs bash's wait -n -p (5.1).
((BASH_VERSINFO[0] > 5 || (BASH_VERSINFO[0] == 5 && BASH_VERSINFO[1] >= 1))) ||
    die "needs bash 5.1 or later"

# The opponent: its command, protocol, the name of its starting script
# (xboard names a protocol-1 engine after its command), the engine behind a
# wrapper command (for installing it) and whether it is a kaisla (its own
# book.txt; its faults count like kaisla's).
opponent_is_kaisla=0
opponent_engine=
opponent_args=
case $opponent in
    fairymax) opponent_cmd=fairymax opponent_protocol=2 ;;
    phalanx) opponent_cmd=phalanx opponent_args='-l -' opponent_protocol=2 ;; # -l -: no learning file
    # Not gnuchessx (gnuchess --xboard): Debian's GNU Chess 6.2.7 leaves the
    # first commands of xboard's start-up unanswered until more input comes
    # (xboard then waits 10 s for its features, and it can lose a game on
    # time without a move), and the script's shell dies of xboard's SIGINT.
    # Its UCI mode answers at once.
    gnuchess) opponent_cmd=gnuchess opponent_args=--uci opponent_protocol=uci ;;
    stockfish) opponent_cmd=stockfish opponent_protocol=uci ;;
    glaurung) opponent_cmd=glaurung opponent_protocol=uci ;;
    toga2) opponent_cmd=toga2 opponent_protocol=uci ;;
    ethereal) opponent_cmd=$root/scripts/ethereal-uci.sh opponent_engine=ethereal-chess opponent_protocol=uci ;;
    self) opponent_protocol=$PROTOCOL opponent_is_kaisla=1 opponent_args=$KAISLA_ARGS ;;
    kaisla) opponent_protocol=${PROTOCOL_B:-$PROTOCOL} opponent_is_kaisla=1 opponent_args=$KAISLA_B_ARGS ;;
    *) opponent_cmd=$opponent opponent_protocol=${PROTOCOL_B:-2} ;;
esac
valid_protocol PROTOCOL_B "$opponent_protocol"

# Debian installs xboard and most engines in its games folder, which is not
# on root's PATH.
export PATH="$PATH:/usr/games"

# The Debian package of a known command, for installing it when missing.
package_of() {
    case ${1##*/} in
        fairymax | phalanx | stockfish | glaurung | toga2 | ethereal-chess | polyglot | xboard | python3) echo "${1##*/}" ;;
        gnuchess | gnuchessx) echo gnuchess ;;
        xvfb-run) echo xvfb ;;
    esac
}

install_tools() {
    local missing=() tool package
    local tools=(xboard xvfb-run python3)
    # A wrapper's engine, or the command itself.
    [[ -n ${opponent_cmd:-} ]] && tools+=("${opponent_engine:-${opponent_cmd%% *}}")
    [[ -n ${KAISLA:-} ]] && tools+=("${KAISLA%% *}")
    [[ $opponent == kaisla && -n ${KAISLA_B:-} ]] && tools+=("${KAISLA_B%% *}")
    [[ $PROTOCOL == uci || $opponent_protocol == uci ]] && tools+=(polyglot)
    for tool in "${tools[@]}"; do
        command -v "$tool" >/dev/null && continue
        package=$(package_of "$tool")
        [[ -n $package && " ${missing[*]} " != *" $package "* ]] && missing+=("$package")
    done
    ((${#missing[@]} == 0)) && return 0
    echo "match: installing ${missing[*]}" >&2
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq >&2 &&
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >&2 ||
        die "could not install ${missing[*]}"
}
install_tools

# The interpreter itself, not a launcher in front of it (a version manager's
# shim can take a tenth of a second a start): the scripts below run for
# each game, and the engine guard for each engine.
python=$(python3 -c 'import sys; print(sys.executable)') && [[ -x $python ]] ||
    python=$(command -v python3) || die "no python3"
summary=$root/scripts/match-summary.py
stats=$root/scripts/match-stats.py
if [[ -n $SPRT ]]; then
    # Checks the bounds and error rates before any game is played.
    "$python" "$stats" --sprt "$SPRT" --alpha "$ALPHA" --beta "$BETA" --check '' >/dev/null || exit 2
fi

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
    self) opponent_cmd=$KAISLA opponent_name=kaisla ;;
    kaisla) opponent_cmd=$(absolute_command "${KAISLA_B:-$KAISLA}") || exit 2
            opponent_name=kaisla-b ;;
    *) opponent_cmd=$(absolute_command "$opponent_cmd") || exit 2
       opponent_name=$(basename "${opponent_cmd%% *}")
       [[ $opponent_name == kaisla ]] && opponent_name=kaisla-b ;;
esac

positions=0
if [[ -n $START_FEN_FILE ]]; then
    [[ -r $START_FEN_FILE ]] || die "cannot read START_FEN_FILE '$START_FEN_FILE'"
    START_FEN_FILE=$(realpath "$START_FEN_FILE")
    # Lines whose first field has the eight ranks of a FEN, then a side to move.
    positions=$(grep -cE '^[[:space:]]*[^[:space:]/]+(/[^[:space:]/]+){7}[[:space:]]+[wb]([[:space:]]|$)' "$START_FEN_FILE")
    ((positions > 0)) || die "no FEN position in '$START_FEN_FILE' (one a line)"
fi

# Chess960 start positions by number, one for each pair of games: a random
# order of the 960 numbers from FRC_SEED, repeated when the match needs more.
frc_numbers=()
if [[ $VARIANT == fischerandom && $positions == 0 ]]; then
    mapfile -t frc_numbers < <("$python" -c '
import random, sys
seed, pairs = int(sys.argv[1]), int(sys.argv[2])
order = []
rng = random.Random(seed)
while len(order) < pairs:
    order += rng.sample(range(960), 960)
print(*order[:pairs], sep="\n")' "$FRC_SEED" $(((games + 1) / 2)))
    ((${#frc_numbers[@]} == (games + 1) / 2)) || die "could not draw the Chess960 positions"
fi

# The game can take 500 moves a side: so many controls of the clock each,
# plus a minute for start-up and slack. Drawn endings between strong engines
# can run past 300 moves without a capture or pawn move ending them.
if [[ -z ${GAME_TIMEOUT:-} ]]; then
    tc_seconds=$((10#${TC%%:*} * 60))
    [[ $TC == *:* ]] && tc_seconds=$((tc_seconds + 10#${TC#*:}))
    per_control=$MPS
    ((per_control > 0)) || per_control=500
    GAME_TIMEOUT=$((60 + 2 * tc_seconds * ((500 + per_control - 1) / per_control)))
fi
[[ $GAME_TIMEOUT =~ ^[1-9][0-9]*$ ]] || die "GAME_TIMEOUT must be a positive number"

mkdir -p "$OUT/bin" "$OUT/home" || die "cannot create $OUT"
OUT=$(cd "$OUT" && pwd)
[[ $OUT$root == *' '* ]] && die "xboard splits engine commands at blanks: use folders without them"

# Each engine is started by a script named after it that runs the engine
# command and its arguments under the guard. A SIGINT or SIGTERM from xboard
# before the guard has its handlers is ignored rather than ending it (a
# signal's ignoring outlasts exec; the guard gives the engine the default
# actions). Python's -I -S: nothing from the environment or the site
# packages runs at its start-up, which could print to xboard or read from it.
guard=$root/scripts/engine-guard.py
write_starter() {
    local file=$1 word words=()
    read -ra words <<<"$2 $3"
    {
        printf "#!/bin/sh\ntrap '' INT TERM\nexec"
        for word in "$python" -I -S "$guard" "${words[@]}"; do
            printf " '%s'" "${word//\'/\'\\\'\'}"
        done
        printf '\n'
    } >"$file" && chmod +x "$file"
}
# kaisla keeps its log in the game's folder whatever the protocol (in the
# later ones it would go to the state folder under HOME, $OUT/home).
with_log() { if [[ " $1 " == *" --log "* ]]; then echo "$1"; else echo "--log logfile.txt${1:+ $1}"; fi; }
write_starter "$OUT/bin/kaisla" "$KAISLA" "$(with_log "$KAISLA_ARGS")"
if ((opponent_is_kaisla)); then opponent_args=$(with_log "$opponent_args"); fi
[[ $opponent == self ]] || write_starter "$OUT/bin/$opponent_name" "$opponent_cmd" "$opponent_args"

{
    echo "engine=$KAISLA"
    echo "engine_args=$KAISLA_ARGS"
    echo "protocol=$PROTOCOL"
    echo "opponent=$opponent"
    echo "opponent_cmd=$opponent_cmd"
    echo "opponent_args=$opponent_args"
    echo "opponent_protocol=$opponent_protocol"
    echo "games=$games"
    echo "tc=$TC"
    echo "mps=$MPS"
    echo "ponder_first=$PONDER_FIRST"
    echo "start_fen_file=$START_FEN_FILE"
    echo "positions=$positions"
    echo "variant=$VARIANT"
    ((${#frc_numbers[@]})) && echo "frc_seed=$FRC_SEED"
    echo "concurrency=$CONCURRENCY"
    echo "sprt=$SPRT"
    echo "alpha=$ALPHA"
    echo "beta=$BETA"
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

# xboard's options for one engine in slot first (White) or second (Black).
engine_options() {
    local slot=$1 starter=$2 dir=$3 protocol=$4 ponders=$5 settings=$6 s=${1:0:1}
    local options=("-${s}cp" "$starter" "-${s}d" "$dir")
    [[ -n $settings ]] && options+=("-${slot}Options" "$settings")
    case $protocol in
        1) options+=("-${slot}ProtocolVersion" 1) ;;
        uci) options+=("-${s}UCI") ;; # the adapter: polyglot -noini -ec ENGINE -ed DIR
    esac
    # xboard sends "hard" to both engines with -ponder, and the computer
    # string ("computer" by default) after it.
    if ((PONDER_FIRST && !ponders)); then
        options+=("-${slot}ComputerString" 'computer\neasy\n')
    fi
    printf '%s\n' "${options[@]}"
}

# Plays game I in OUT/game-NNN and records how it went.
play_game() {
    local i=$1 g color start status white=() black=() kaisla_options=() opponent_options=() extra=()
    g=$OUT/$(printf 'game-%03d' "$i")
    mkdir -p "$g/kaisla" "$g/opponent"
    if [[ -f $root/play/book.txt ]]; then
        cp "$root/play/book.txt" "$g/kaisla/"
        ((opponent_is_kaisla)) && cp "$root/play/book.txt" "$g/opponent/"
    fi

    if ((i % 2 == 1)); then color=white; else color=black; fi
    local kaisla_slot=first opponent_slot=second
    [[ $color == black ]] && kaisla_slot=second opponent_slot=first
    mapfile -t kaisla_options < <(engine_options "$kaisla_slot" "$OUT/bin/kaisla" "$g/kaisla" "$PROTOCOL" 1 "${KAISLA_OPTIONS:-}")
    mapfile -t opponent_options < <(engine_options "$opponent_slot" "$OUT/bin/$opponent_name" "$g/opponent" "$opponent_protocol" 0 "${OPPONENT_OPTIONS:-}")
    if [[ $color == white ]]; then
        white=("${kaisla_options[@]}") black=("${opponent_options[@]}")
    else
        white=("${opponent_options[@]}") black=("${kaisla_options[@]}")
    fi
    ((PONDER_FIRST)) && extra+=(-ponder) || extra+=(-xponder)
    [[ -n $INC ]] && extra+=(-inc "$INC")
    [[ -n $ADJUDICATE ]] && extra+=(-adjudicateLossThreshold "-$ADJUDICATE")
    [[ -n $DRAW_MOVES ]] && extra+=(-adjudicateDrawMoves "$DRAW_MOVES")
    local position=0
    if ((positions > 0)); then
        position=$((((i - 1) / 2) % positions + 1))
        extra+=(-lpf "$START_FEN_FILE" -lpi "$position")
    fi
    [[ -n $VARIANT ]] && extra+=(-variant "$VARIANT")
    local frc_position=
    if ((${#frc_numbers[@]})); then
        frc_position=${frc_numbers[(i - 1) / 2]}
        extra+=(-defaultFrcPosition "$frc_position")
    fi

    # HOME keeps the user's xboard settings out, and xboard's own settings out
    # of the user's home. Without -delayAfterQuit -1 xboard would kill the
    # guard rather than the engine, and the engine's end would go unrecorded.
    # xboard runs in the game's folder: a UCI adapter starts there.
    local command=(timeout -k 10 "$GAME_TIMEOUT" xvfb-run -a xboard -noGUI -mg 1
        "${white[@]}" "${black[@]}"
        -tc "$TC" -mps "$MPS" "${extra[@]}" -autoflag -xexit -delayAfterQuit -1
        -sgf "$g/game.pgn" -debug -nameOfDebugFile "$g/debug.txt"
        -saveSettingsOnExit false -soundProgram true)
    printf 'cd %q && HOME=%q' "$g" "$OUT/home" >"$g/command.txt"
    printf ' %q' "${command[@]}" >>"$g/command.txt"
    echo >>"$g/command.txt"
    start=$(date +%s)
    (cd "$g" && HOME=$OUT/home exec "${command[@]}") </dev/null >"$g/xboard.txt" 2>&1 &
    echo $! >"$g/timeout-pid.txt"
    wait $!
    status=$?
    await_engine "$g/kaisla"
    await_engine "$g/opponent"
    {
        echo "kaisla_color=$color"
        echo "xboard_status=$status"
        echo "seconds=$(($(date +%s) - start))"
        ((position)) && echo "start_position=$position"
        [[ -n $frc_position ]] && echo "frc_position=$frc_position"
    } >"$g/game.txt"
    [[ -f $g/game.pgn ]] && flock "$OUT/games.pgn.lock" sh -c 'cat "$1" >>"$2"' sh "$g/game.pgn" "$OUT/games.pgn"
    echo "$i" >>"$OUT/finished.txt"
    "$python" "$summary" --game "$g" >&2
}

# Stops the games in play (their timeout processes pass the signal on to
# xboard) when the match is interrupted.
declare -A running=()
stop_games() {
    local pid file
    for pid in "${!running[@]}"; do
        file=$OUT/$(printf 'game-%03d' "${running[$pid]}")/timeout-pid.txt
        [[ -s $file ]] && kill -TERM "$(cat "$file")" 2>/dev/null
    done
    wait
    echo "match: interrupted" >&2
    exit 2
}
trap stop_games INT TERM

what="kaisla ($KAISLA${KAISLA_ARGS:+ $KAISLA_ARGS}, protocol $PROTOCOL) against $opponent"
[[ $opponent == kaisla ]] && what+=" B"
[[ $opponent == kaisla || $opponent_cmd != "$KAISLA" ]] &&
    what+=" ($opponent_cmd${opponent_args:+ $opponent_args}, protocol $opponent_protocol)"
echo "match: $games games${VARIANT:+ of $VARIANT}, $what, $MPS moves in $TC min${SPRT:+, SPRT $SPRT}; results in $OUT" >&2
match_start=$(date +%s)
next=1 stopped=0
while :; do
    while ((!stopped && next <= games && ${#running[@]} < CONCURRENCY)); do
        # xvfb-run -a takes the first free display: give the game before
        # time to take its own.
        ((${#running[@]} > 0)) && sleep 2
        play_game "$next" &
        running[$!]=$next
        next=$((next + 1))
    done
    ((${#running[@]} == 0)) && break
    done_pid=
    wait -n -p done_pid "${!running[@]}"
    [[ -n $done_pid ]] || continue
    unset "running[$done_pid]"
    if [[ -n $SPRT ]] && ((!stopped)); then
        "$python" "$summary" --sprt-check "$OUT" >&2
        if (($? == 10)); then
            stopped=1
            ((${#running[@]})) && echo "match: the SPRT has stopped; games still in play: ${#running[@]}" >&2
        fi
    fi
done
trap - INT TERM
rm -f "$OUT/games.pgn.lock"
echo "wall_seconds=$(($(date +%s) - match_start))" >>"$OUT/match.txt"

"$python" "$summary" "$OUT"

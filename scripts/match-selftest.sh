#!/usr/bin/env bash
# Checks that scripts/match.sh notices each kind of fault, on real xboard
# games with a deliberately faulty engine in kaisla's place (Fairy-Max's
# moves, relayed by scripts/faulty-engine.py), also as the second kaisla.
# First, without games: the statistics' known values
# (scripts/match-stats.py --self-test), the PGN referee
# (scripts/pgn-legality.py) on made-up games, and the SPRT's stop over a
# made-up match whose games ended out of order. Takes a few minutes.
#
# Usage: scripts/match-selftest.sh [OUT]   (default: a fresh folder in /tmp)
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$(mktemp -d /tmp/kaisla-match-selftest.XXXXXX)}
mkdir -p "$out" || exit 2
failures=0

# check NAME EXPECTED_STATUS ROW COUNT [ENV...]: one game with the faulty
# engine; the summary's row ROW must show COUNT for kaisla, or, as
# KAISLA/OTHER, for kaisla and the opponent's column. OPPONENT=... among the
# ENV picks the opponent (default fairymax).
check() {
    local name=$1 want_status=$2 row=$3 want=$4 opponent=fairymax setting
    shift 4
    for setting; do [[ $setting == OPPONENT=* ]] && opponent=${setting#OPPONENT=}; done
    env TC=0:20 OUT="$out/$name" "$@" "$here/match.sh" 1 "$opponent" >"$out/$name.txt" 2>&1
    local status=$? got
    got=$(sed -n "s/^$row  *\([0-9][0-9]*\)\( \{1,\}\([0-9][0-9]*\)\)\{0,1\}\( .*\)\{0,1\}$/\1\/\3/p" "$out/$name.txt" | head -1)
    [[ $want == */* ]] || got=${got%%/*}
    if [[ $status == "$want_status" && $got == "$want" ]]; then
        echo "ok    $name: $row $got, exit status $status"
    else
        echo "FAIL  $name: $row '$got' (want $want), exit status $status (want $want_status); see $out/$name.txt"
        failures=$((failures + 1))
    fi
}

if python3 "$here/match-stats.py" --self-test >"$out/stats.txt" 2>&1; then
    echo "ok    statistics: known values"
else
    echo "FAIL  statistics: see $out/stats.txt"
    failures=$((failures + 1))
fi

# The PGN referee (scripts/pgn-legality.py, Stockfish judging) on made-up
# games, one a line: the start FEN, the movetext, and the summary line
# wanted ("ok ..." for its counts) or the start of its first fault.
while IFS='|' read -r name fen movetext want; do
    printf '[White "kaisla"]\n[Black "other"]\n[FEN "%s"]\n\n%s\n' "$fen" "$movetext" >"$out/referee-$name.pgn"
    got=$(python3 "$here/pgn-legality.py" --kaisla kaisla "$out/referee-$name.pgn" 2>&1)
    status=$? first=$(head -1 <<<"$got")
    if [[ $want == ok\ * && $status == 0 && "ok $first" == "$want"* ]] ||
        [[ $want != ok\ * && $status == 1 && $first == "FAULT $want"* ]]; then
        echo "ok    referee $name"
    else
        echo "FAIL  referee $name: exit status $status, '$first' (want '$want')"
        failures=$((failures + 1))
    fi
done <<'CASES'
castlings|3rk2r/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhd - 0 1|1. O-O O-O-O 2. a3 *|ok games 1, plies 3, castlings 2, O-O 1, O-O-O 1, king stays 1, rook stays 1, by kaisla 1
through-attack|4k3/8/8/8/8/8/5r2/4K2R w K - 0 1|1. O-O *|game 1 (kaisla - other), ply 1 O-O: O-O is no legal castling
rights-lost|r3k3/8/8/8/8/8/8/R3K3 w Qq - 0 1|1. Ra2 Ra7 2. Ra1 Ra8 3. O-O-O *|game 1 (kaisla - other), ply 5 O-O-O: O-O-O is no legal castling
ambiguous|4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1|1. Nd2 *|game 1 (kaisla - other), ply 1 Nd2: Nd2 is ambiguous
check-sign|4k3/8/8/8/8/8/8/R3K3 w - - 0 1|1. Ra8 Kd7 *|game 1 (kaisla - other), ply 1 Ra8: check sign wrong
mate-result|7k/8/6K1/8/8/8/8/R7 w - - 0 1|1. Ra8# 1/2-1/2|game 1: no legal move at the end, result 1/2-1/2 (want 1-0)
stalemate|7k/8/6K1/8/8/8/8/5Q2 w - - 0 1|1. Qf7 1/2-1/2|ok games 1, plies 1, castlings 0
CASES

# Six made-up games that ended in the order 3 1 2 6 4 5 with kaisla's results
# w d l w w l in that order. With bounds -400,400 the test accepts H1 after
# the fifth to end (LLR 5.11 > ln 19; after the fourth 2.38); in the order
# of the game numbers (d l w w l w) it would never stop.
fixture=$out/sprt-fixture
mkdir -p "$fixture"
printf 'opponent=fairymax\nsprt=-400,400\nalpha=0.05\nbeta=0.05\n' >"$fixture/match.txt"
for game in 1:white:1/2-1/2 2:black:1-0 3:white:1-0 4:black:0-1 5:white:0-1 6:black:0-1; do
    IFS=: read -r number color result <<<"$game"
    dir=$fixture/game-00$number
    mkdir -p "$dir"
    printf 'kaisla_color=%s\nxboard_status=0\nseconds=1\n' "$color" >"$dir/game.txt"
    printf '[Result "%s"]\n\n1. e4 e5 %s\n' "$result" "$result" >"$dir/game.pgn"
done
printf '%s\n' 3 1 2 6 4 5 >"$fixture/finished.txt"
python3 "$here/match-summary.py" --sprt-check "$fixture" >"$out/sprt-check.txt" 2>&1
check_status=$?
python3 "$here/match-summary.py" "$fixture" >"$out/sprt-summary.txt" 2>&1
if [[ $check_status == 10 ]] && grep -q '^SPRT: H1 accepted (LLR 5.11, .* after 5 games; 1 more finished after the stop' "$out/sprt-summary.txt"; then
    echo "ok    sprt: stops at the first crossing, in the order the games ended"
else
    echo "FAIL  sprt: check status $check_status (want 10); see $out/sprt-summary.txt"
    failures=$((failures + 1))
fi

faulty=$here/faulty-engine.py
check clean 0 crashes 0 KAISLA="$faulty none 0"
check illegal-move 1 "illegal moves" 1 KAISLA="$faulty illegal 3"
# By UCI, Polyglot catches the move and resigns for the engine.
check illegal-move-uci 1 "illegal moves" 1 KAISLA="$faulty illegal 3 /usr/games/stockfish" PROTOCOL=uci
check rejects-legal-move 1 "illegal moves" 1 KAISLA="$faulty reject 3"
check crash 1 crashes 1 KAISLA="$faulty exit 3"
check silent 1 "time forfeits" 1 KAISLA="$faulty hang 3"
check game-time-limit 1 hangs 1 KAISLA="$faulty none 0" GAME_TIMEOUT=15
# The limit's signal ends the engines too: not a crash of theirs.
check game-time-limit-no-crash 1 crashes 0 KAISLA="$faulty none 0" GAME_TIMEOUT=15
check segfault 1 crashes 1 KAISLA="$faulty segv 3"
check second-kaisla-crash 1 crashes 0/1 OPPONENT=kaisla KAISLA="$faulty none 0" KAISLA_B="$faulty exit 3"

echo "$failures failed; games in $out"
((failures == 0))

#!/usr/bin/env bash
# Checks that scripts/match.sh notices each kind of fault, on real xboard
# games with a deliberately faulty engine in kaisla's place (Fairy-Max's
# moves, relayed by scripts/faulty-engine.py). Takes a few minutes.
#
# Usage: scripts/match-selftest.sh [OUT]   (default: a fresh folder in /tmp)
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$(mktemp -d /tmp/kaisla-match-selftest.XXXXXX)}
mkdir -p "$out" || exit 2
failures=0

# check NAME EXPECTED_STATUS ROW COUNT [ENV...]: one game with the faulty
# engine; the summary's row ROW must show COUNT for kaisla.
check() {
    local name=$1 want_status=$2 row=$3 want=$4
    shift 4
    env TC=0:20 OUT="$out/$name" "$@" "$here/match.sh" 1 fairymax >"$out/$name.txt" 2>&1
    local status=$? got
    got=$(sed -n "s/^$row  *\([0-9][0-9]*\) .*/\1/p; s/^$row  *\([0-9][0-9]*\)$/\1/p" "$out/$name.txt" | head -1)
    if [[ $status == "$want_status" && $got == "$want" ]]; then
        echo "ok    $name: $row $got, exit status $status"
    else
        echo "FAIL  $name: $row '$got' (want $want), exit status $status (want $want_status); see $out/$name.txt"
        failures=$((failures + 1))
    fi
}

faulty=$here/faulty-engine.py
check clean 0 crashes 0 KAISLA="$faulty none 0"
check illegal-move 1 "illegal moves" 1 KAISLA="$faulty illegal 3"
check rejects-legal-move 1 "illegal moves" 1 KAISLA="$faulty reject 3"
check crash 1 crashes 1 KAISLA="$faulty exit 3"
check silent 1 "time forfeits" 1 KAISLA="$faulty hang 3"
check game-time-limit 1 hangs 1 KAISLA="$faulty none 0" GAME_TIMEOUT=15
check segfault 1 crashes 1 KAISLA="$faulty segv 3"

echo "$failures failed; games in $out"
((failures == 0))

#!/usr/bin/env bash
# Measures kaisla's speed against Stockfish's on this machine: Stockfish's
# `bench`, kaisla-bench at its default depth and kaisla-perft from the start
# position (depth 6) and from Kiwipete (depth 5), run in turn, round after
# round, so that a change in the machine's load falls on all of them alike.
# Prints each run and the medians, and kaisla's bench rate as a multiple of
# Stockfish's.
#
# Usage: tools/speed.sh [ROUNDS]      (default 3)
#
# Environment:
#   BUILD     kaisla's build folder (default: build, built first as `make build`
#             does; `make speed` builds it anyway)
#   BASELINE  build folder of an earlier kaisla: its bench and perft run in
#             the same rounds, and the speed-up over it is printed too
#   STOCKFISH Stockfish's command (default: stockfish from Debian's package,
#             installed when missing)
#
# Wall-clock rates on a shared machine are noisy: compare only figures from
# one run of this script.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-3}
BUILD=${BUILD:-build}
case $BUILD in /*) build_dir=$BUILD ;; *) build_dir=$root/$BUILD ;; esac
baseline=${BASELINE:-}

die() { echo "speed: $*" >&2; exit 2; }

[[ $rounds =~ ^[1-9][0-9]*$ ]] || die "ROUNDS must be a positive number, not '$rounds'"

# Debian installs Stockfish in its games folder, which is not on root's PATH.
export PATH="$PATH:/usr/games"
if [[ -z ${STOCKFISH:-} ]]; then
    if ! command -v stockfish >/dev/null; then
        echo "speed: installing stockfish" >&2
        sudo=()
        ((EUID == 0)) || sudo=(sudo)
        if ! { "${sudo[@]}" apt-get update -qq >&2 &&
            DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq stockfish >&2; }; then
            die "could not install stockfish"
        fi
    fi
    STOCKFISH=stockfish
fi

if ! { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$build_dir" --target kaisla-bench kaisla-perft \
        -j "$(nproc)" >/dev/null; }; then
    die "the build failed"
fi
for dir in "$build_dir" ${baseline:+"$baseline"}; do
    [[ -x $dir/kaisla-bench && -x $dir/kaisla-perft ]] || die "no kaisla-bench and kaisla-perft in $dir"
done

readonly StartFen="rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
readonly KiwipeteFen="r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"

# The number after "Nodes/second" or "Nodes searched" (blanks and a colon
# between) in the text.
number_after() { sed -n "s/^$1 *: *\([0-9][0-9]*\).*/\1/p" <<<"$2" | tail -n 1; }

# Each measurement leaves its rate in `rate` and a node count in `nodes`.
declare -A nodes
rate=

stockfish_bench() {
    local out
    out=$("$STOCKFISH" bench 2>&1 >/dev/null) || die "Stockfish's bench failed"
    rate=$(number_after "Nodes\/second" "$out")
}

kaisla_bench() {  # build folder, row
    local out
    out=$("$1/kaisla-bench") || die "$1/kaisla-bench failed"
    nodes[$2]=$(number_after "Nodes searched" "$out")
    rate=$(number_after "Nodes\/second" "$out")
}

kaisla_perft() {  # build folder, FEN, depth, row
    local out
    out=$("$1/kaisla-perft" "$2" "$3" 2>&1) || die "$1/kaisla-perft failed"
    nodes[$4]=$(number_after "Nodes searched" "$out")
    rate=$(number_after "Nodes\/second" "$out")
}

# Rows in the order they are measured and printed; each collects one rate
# per round.
rows=(stockfish bench start kiwipete)
[[ -n $baseline ]] && rows=(stockfish bench base_bench start base_start kiwipete base_kiwipete)
declare -A label=(
    [stockfish]="Stockfish bench, nodes/s"
    [bench]="kaisla-bench, nodes/s"
    [base_bench]="  baseline"
    [start]="perft start position 6, leaves/s"
    [base_start]="  baseline"
    [kiwipete]="perft Kiwipete 5, leaves/s"
    [base_kiwipete]="  baseline"
)
declare -A runs

measure() {
    case $1 in
        stockfish) stockfish_bench ;;
        bench) kaisla_bench "$build_dir" bench ;;
        base_bench) kaisla_bench "$baseline" base_bench ;;
        start) kaisla_perft "$build_dir" "$StartFen" 6 start ;;
        base_start) kaisla_perft "$baseline" "$StartFen" 6 base_start ;;
        kiwipete) kaisla_perft "$build_dir" "$KiwipeteFen" 5 kiwipete ;;
        base_kiwipete) kaisla_perft "$baseline" "$KiwipeteFen" 5 base_kiwipete ;;
    esac
}

median() { tr ' ' '\n' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

echo "speed: $rounds rounds of: ${rows[*]}" >&2
for ((round = 1; round <= rounds; ++round)); do
    for row in "${rows[@]}"; do
        measure "$row"
        [[ -n $rate ]] || die "no rate from $row"
        runs[$row]="${runs[$row]:-}${runs[$row]:+ }$rate"
        echo "speed: round $round, $row: $rate" >&2
    done
done

declare -A med
printf '%-34s' ""
for ((round = 1; round <= rounds; ++round)); do printf '%12s' "run $round"; done
printf '%12s\n' median
for row in "${rows[@]}"; do
    med[$row]=$(median <<<"${runs[$row]}")
    printf '%-34s' "${label[$row]}"
    for rate in ${runs[$row]}; do printf '%12s' "$rate"; done
    printf '%12s\n' "${med[$row]}"
done
echo
echo "kaisla-bench nodes: ${nodes[bench]}; perft leaves: start ${nodes[start]}, Kiwipete ${nodes[kiwipete]}"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "kaisla-bench / Stockfish bench (medians): $(ratio "${med[bench]}" "${med[stockfish]}")"
if [[ -n $baseline ]]; then
    echo "baseline-bench / Stockfish bench (medians): $(ratio "${med[base_bench]}" "${med[stockfish]}")"
    [[ ${nodes[bench]} == "${nodes[base_bench]}" ]] ||
        echo "speed: the baseline's bench searched ${nodes[base_bench]} nodes, not ${nodes[bench]}" >&2
    echo "speed-up over the baseline (medians): bench $(ratio "${med[bench]}" "${med[base_bench]}")," \
        "perft start $(ratio "${med[start]}" "${med[base_start]}")," \
        "perft Kiwipete $(ratio "${med[kiwipete]}" "${med[base_kiwipete]}")"
fi

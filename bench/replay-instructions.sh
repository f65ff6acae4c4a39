#!/usr/bin/env bash
# Counts the instructions a burst replay executes per sentence, under callgrind: a figure
# that does not depend on the machine's load, for comparing two versions of the code on a
# shared machine. Startup is measured on a one-line file and taken off.
#
#   bench/replay-instructions.sh [FILE] [LINES]   default: the first 50,000 lines of
#                                                 build/bench/corpus.txt
# A FILE of plain NMEA lines (its first line starts with ! or $) is played with --nmea.
# Needs valgrind (Debian package: valgrind).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}
corpus=${1:-$build/bench/corpus.txt}
lines=${2:-50000}
[ -f "$corpus" ] || "$root/bench/make-corpus.sh" "$corpus" >/dev/null
cmake --build "$build" --target marvolt-replay >/dev/null
command -v valgrind >/dev/null || { echo "needs valgrind (Debian package: valgrind)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -n "$lines" "$corpus" >"$work/part.txt"
head -n 1 "$corpus" >"$work/one.txt"
nmea=()
case $(head -c 1 "$corpus") in '!' | '$') nmea=(--nmea) ;; esac
count() {
  TZ=UTC valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
    "$build/bin/marvolt-replay" --quiet "${nmea[@]}" "$1" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
total=$(count "$work/part.txt")
startup=$(count "$work/one.txt")
n=$(wc -l <"$work/part.txt")
awk -v t="$total" -v s="$startup" -v n="$n" 'BEGIN {
  printf "%d sentences: %.0f instructions per sentence (%.0f M in all, %.0f M of them startup)\n",
         n, (t - s) / (n - 1), t / 1e6, s / 1e6 }'

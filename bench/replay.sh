#!/usr/bin/env bash
# Times a full burst replay of the benchmark corpus through the real window (offscreen)
# and prints sentences per second and peak resident memory.
#
#   bench/replay.sh [FILE]      default: build/bench/corpus.txt (made by bench/make-corpus.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}
corpus=${1:-$build/bench/corpus.txt}
[ -f "$corpus" ] || "$root/bench/make-corpus.sh" "$corpus" >/dev/null
cmake --build "$build" --target marvolt-replay >/dev/null
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package: time)" >&2; exit 2; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
TZ=UTC /usr/bin/time -v "$build/bin/marvolt-replay" --quiet "$corpus" >/dev/null 2>"$log" || true
lines=$(wc -l <"$corpus")
wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { print $2 }' "$log")
seconds=$(awk -v t="$wall" 'BEGIN { n = split(t, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }')
rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$log")
awk -v n="$lines" -v s="$seconds" -v r="$rss" -v f="$corpus" 'BEGIN {
  printf "%s: %d sentences in %.2f s = %.0f sentences/s, peak resident memory %.1f MB\n", f, n, s, n / s, r / 1024 }'

#!/usr/bin/env bash
# Times a full burst replay of real AIS traffic against gpsd's decoder on the same file:
# the ratio of the two holds on a loaded machine where absolute times do not.
#
#   bench/compare-gpsdecode.sh [FILE...]
#
# The corpus is one million AIS sentences (SENTENCES to change it) repeating the !AIVDM
# lines of the FILEs, or, without any, of the captures in ../shared/data beside the project
# (bench/make-corpus.sh --real); with MMSIS=N their messages cycle through N distinct MMSIs
# (an aggregated feed: bench/make-corpus.sh --real --mmsis N).
# It runs `marvolt-replay --quiet --nmea CORPUS` (REPLAY_ARGS to change the options) and
# `gpsdecode -u < CORPUS` three times each (RUNS), in pairs, output to /dev/null, and prints
# the median times, the median of the pairs' CPU-time ratios (the figure that holds on a
# loaded machine), the replay's sentences per second and its peak resident memory.
# Installs Debian's gpsd-clients (gpsdecode) and time when they are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}
sentences=${SENTENCES:-1000000}
runs=${RUNS:-3}
mmsis=${MMSIS:-0}
read -r -a replay_args <<<"${REPLAY_ARGS:---quiet --nmea}"

if [ $# -ge 1 ]; then
  sources=("$@")
  for f in "$@"; do [ -f "$f" ] || { echo "no file $f" >&2; exit 2; }; done
elif [ -d "$root/../shared/data" ]; then
  mapfile -t sources < <(ls "$root"/../shared/data/*.log 2>/dev/null)
else
  echo "usage: bench/compare-gpsdecode.sh FILE...  (no ../shared/data to take captures from)" >&2
  exit 2
fi

need() { # command, Debian package
  command -v "$1" >/dev/null && return
  echo "installing $2" >&2
  if [ "$(id -u)" = 0 ]; then apt-get install -y "$2" >/dev/null; else sudo apt-get install -y "$2" >/dev/null; fi
}
need gpsdecode gpsd-clients
need /usr/bin/time time

if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/build" >/dev/null
fi
cmake --build "$build" --target marvolt-replay >/dev/null
replay=$build/bin/marvolt-replay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/corpus.nmea
many=()
[ "$mmsis" -gt 0 ] && many=(--mmsis "$mmsis")
SENTENCES=$sentences "$root/bench/make-corpus.sh" --real "${many[@]}" "$corpus" "${sources[@]}" >/dev/null
n=$(grep -ah '^!AIVDM' "${sources[@]}" | wc -l)

# Prints elapsed seconds, peak resident kilobytes and CPU seconds (user + system) of one run.
timed() {
  /usr/bin/time -f '%e %M %U %S' -o "$work/t" "$@" >/dev/null 2>&1 || true
  awk '{ print $1, $2, $3 + $4 }' "$work/t"
}
: >"$work/replay"
: >"$work/gpsd"
for ((i = 0; i < runs; i++)); do
  TZ=UTC timed "$replay" "${replay_args[@]}" "$corpus" >>"$work/replay"
  timed sh -c 'exec gpsdecode -u <"$1"' sh "$corpus" >>"$work/gpsd"
done
# CPU-time ratio of each pair, replay over gpsdecode.
paste -d' ' "$work/replay" "$work/gpsd" | awk '{ print ($6 > 0 ? $3 / $6 : 0) }' >"$work/ratios"

median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
r=$(median "$work/replay" 1)
g=$(median "$work/gpsd" 1)
m=$(median "$work/replay" 2)
rc=$(median "$work/replay" 3)
gc=$(median "$work/gpsd" 3)
pr=$(median "$work/ratios" 1)
awk -v n="$sentences" -v k="$n" -v r="$r" -v g="$g" -v m="$m" -v rc="$rc" -v gc="$gc" -v runs="$runs" \
    -v mmsis="$mmsis" -v pr="$pr" -v args="${replay_args[*]}" 'BEGIN {
  printf "corpus: %d sentences repeating %d real !AIVDM lines%s; median of %d runs each\n", n, k,
         (mmsis > 0 ? sprintf(", cycling %d MMSIs", mmsis) : ""), runs
  printf "marvolt-replay %s: %.2f s, %.0f sentences/s, peak resident memory %.1f MB\n",
         args, r, (r > 0 ? n / r : 0), m / 1024
  printf "gpsdecode -u:                  %.2f s\n", g
  printf "ratio replay/gpsdecode: %.2f\n", (g > 0 ? r / g : 0)
  printf "CPU time: replay %.2f s, gpsdecode %.2f s, ratio of the medians %.2f, median of the paired ratios %.3f\n",
         rc, gc, (gc > 0 ? rc / gc : 0), pr }'

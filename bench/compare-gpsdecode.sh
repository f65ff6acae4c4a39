#!/usr/bin/env bash
# Times a full burst replay of real AIS traffic against gpsd's decoder on the same file:
# the ratio of the two holds on a loaded machine where absolute times do not.
#
#   bench/compare-gpsdecode.sh [FILE]
#
# The corpus is one million AIS sentences (SENTENCES to change it) repeating the !AIVDM
# lines of FILE, or, without FILE, of the captures in ../shared/data beside the project.
# It runs `marvolt-replay --quiet --nmea CORPUS` and `gpsdecode -u < CORPUS` three times
# each (RUNS), alternating, output to /dev/null, and prints the median times, their ratio,
# the replay's sentences per second and its peak resident memory.
# Installs Debian's gpsd-clients (gpsdecode) and time when they are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}
sentences=${SENTENCES:-1000000}
runs=${RUNS:-3}

if [ $# -ge 1 ]; then
  sources=("$1")
  [ -f "$1" ] || { echo "no file $1" >&2; exit 2; }
elif [ -d "$root/../shared/data" ]; then
  mapfile -t sources < <(ls "$root"/../shared/data/*.log 2>/dev/null)
else
  echo "usage: bench/compare-gpsdecode.sh FILE  (no ../shared/data to take captures from)" >&2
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
grep -ah '^!AIVDM' "${sources[@]}" | tr -d '\r' >"$work/lines" || true
n=$(wc -l <"$work/lines")
[ "$n" -gt 0 ] || { echo "no !AIVDM lines in ${sources[*]}" >&2; exit 2; }
awk -v want="$sentences" '{ l[NR] = $0 } END { for (i = 0; i < want; i++) print l[i % NR + 1] }' \
  "$work/lines" >"$corpus"

# Prints elapsed seconds, peak resident kilobytes and CPU seconds (user + system) of one run.
timed() {
  /usr/bin/time -f '%e %M %U %S' -o "$work/t" "$@" >/dev/null 2>&1 || true
  awk '{ print $1, $2, $3 + $4 }' "$work/t"
}
: >"$work/replay"
: >"$work/gpsd"
for ((i = 0; i < runs; i++)); do
  TZ=UTC timed "$replay" --quiet --nmea "$corpus" >>"$work/replay"
  timed sh -c 'exec gpsdecode -u <"$1"' sh "$corpus" >>"$work/gpsd"
done

median() { sort -n -k"$2" "$1" | awk -v k="$2" '{ v[NR] = $k } END { print v[int((NR + 1) / 2)] }'; }
r=$(median "$work/replay" 1)
g=$(median "$work/gpsd" 1)
m=$(median "$work/replay" 2)
rc=$(median "$work/replay" 3)
gc=$(median "$work/gpsd" 3)
awk -v n="$sentences" -v k="$n" -v r="$r" -v g="$g" -v m="$m" -v rc="$rc" -v gc="$gc" -v runs="$runs" 'BEGIN {
  printf "corpus: %d sentences repeating %d real !AIVDM lines; median of %d runs each\n", n, k, runs
  printf "marvolt-replay --quiet --nmea: %.2f s, %.0f sentences/s, peak resident memory %.1f MB\n",
         r, (r > 0 ? n / r : 0), m / 1024
  printf "gpsdecode -u:                  %.2f s\n", g
  printf "ratio replay/gpsdecode: %.2f\n", (g > 0 ? r / g : 0)
  printf "(CPU time: replay %.2f s, gpsdecode %.2f s, ratio %.2f)\n", rc, gc, (gc > 0 ? rc / gc : 0) }'

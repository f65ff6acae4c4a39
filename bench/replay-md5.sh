#!/usr/bin/env bash
# Prints the md5 of everything marvolt-replay prints for each recording (--stations
# --reception, TZ=UTC), for checking that a change of the code leaves the output byte for
# byte as it was: run it on the same files before and after.
#
#   bench/replay-md5.sh [FILE...]    default: the benchmark corpus (bench/make-corpus.sh)
#
# A plain NMEA file is stamped with the wall clock by --nmea, so its output differs from run
# to run: give record files (date, time, sentence), such as those marvolt-sim --record makes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${MARVOLT_BUILD_DIR:-$root/build}" 2>/dev/null && pwd) || { echo "no build folder; run scripts/build" >&2; exit 2; }
files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  files=("$build/bench/corpus.txt")
  [ -f "${files[0]}" ] || "$root/bench/make-corpus.sh" "${files[0]}" >/dev/null
fi
cmake --build "$build" --target marvolt-replay >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "${files[@]}"; do
  path=$(cd "$(dirname "$f")" && pwd)/$(basename "$f")
  sum=$(cd "$work" && TZ=UTC "$build/bin/marvolt-replay" --stations --reception "$path" 2>&1 | md5sum | cut -d' ' -f1)
  printf '%s  %s\n' "$sum" "$f"
done

#!/usr/bin/env bash
# Generates a benchmark corpus.
#
#   bench/make-corpus.sh [FILE]        default: build/bench/corpus.txt
#     a record file of mixed traffic made by marvolt-sim, in the form the monitor plays back.
#     Overridable through the environment: SENTENCES (1000000 lines), VESSELS (2000
#     stations), FAULTS (0.05: bad checksums, short lines, lost first parts, LF-only line
#     ends), SEED (1), START (2026-01-01T00:00:00), MARVOLT_BUILD_DIR (build/).
#
#   bench/make-corpus.sh --real [--mmsis N] FILE CAPTURE...
#     plain NMEA: SENTENCES (1000000) lines cycling the !AIVDM lines of the captures, in
#     their order (played with marvolt-replay --nmea, read by gpsdecode -u). With --mmsis N
#     the messages cycle through N distinct MMSIs instead of the captured ones (the MMSI bits
#     of each first fragment rewritten and the checksum made again: bench/mmsi-corpus.py),
#     the traffic of an aggregated network feed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}

if [ "${1:-}" = --real ]; then
  shift
  mmsis=0
  if [ "${1:-}" = --mmsis ]; then
    mmsis=${2:?--mmsis needs a count}
    shift 2
  fi
  [ $# -ge 2 ] || { echo "usage: bench/make-corpus.sh --real [--mmsis N] FILE CAPTURE..." >&2; exit 2; }
  out=$1
  shift
  mkdir -p "$(dirname "$out")"
  lines=$(mktemp)
  trap 'rm -f "$lines"' EXIT
  grep -ah '^!AIVDM' "$@" | tr -d '\r' >"$lines" || true
  [ -s "$lines" ] || { echo "no !AIVDM lines in $*" >&2; exit 2; }
  cycle() { awk -v want="${SENTENCES:-1000000}" '{ l[NR] = $0 } END { for (i = 0; i < want; i++) print l[i % NR + 1] }' "$lines"; }
  if [ "$mmsis" -gt 0 ]; then
    cycle | python3 "$root/bench/mmsi-corpus.py" "$mmsis" >"$out"
  else
    cycle >"$out"
  fi
  echo "$out"
  exit 0
fi

out=${1:-$build/bench/corpus.txt}
sim=$build/bin/marvolt-sim

if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/build"
else
  cmake --build "$build" --target marvolt-sim >/dev/null
fi

mkdir -p "$(dirname "$out")"
# TZ=UTC: the same corpus on every machine.
TZ=UTC "$sim" --record "$out" \
  --sentences "${SENTENCES:-1000000}" \
  --vessels "${VESSELS:-2000}" \
  --faults "${FAULTS:-0.05}" \
  --seed "${SEED:-1}" \
  --start "${START:-2026-01-01T00:00:00}"
echo "$out"

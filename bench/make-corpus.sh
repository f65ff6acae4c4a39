#!/usr/bin/env bash
# Generates the benchmark corpus: a record file of mixed traffic made by marvolt-sim,
# in the form the monitor plays back.
#
#   bench/make-corpus.sh [FILE]        default: build/bench/corpus.txt
#
# Overridable through the environment: SENTENCES (1000000 lines), VESSELS (2000
# stations), FAULTS (0.05: bad checksums, short lines, lost first parts, LF-only line
# ends), SEED (1), START (2026-01-01T00:00:00), MARVOLT_BUILD_DIR (build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}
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

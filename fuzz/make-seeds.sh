#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets from the project's own fixtures and from
# marvolt-sim: SEEDS/ports (what the ports receive) and SEEDS/files (record files,
# plain NMEA files and profiles).
#   fuzz/make-seeds.sh SEEDS MARVOLT_SIM
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$1
sim=$2
ports=$out/ports
files=$out/files
rm -rf "$ports" "$files"
mkdir -p "$ports" "$files"

# The sentences the tests use, one seed per test file, each sentence with CR LF. C escapes
# at their ends are dropped; placeholders and missing checksums stay: they are inputs too.
for src in "$root"/tests/*/*.cpp "$root"/tests/*/*.h; do
  name=$(basename "$(dirname "$src")")-$(basename "${src%.*}")
  grep -ohE '"[!$][A-Z]{5},[^"]*"' "$src" | sed -e 's/^"//' -e 's/"$//' -e 's/\\r//g' -e 's/\\n//g' \
    | awk 'NF { printf "%s\r\n", $0 }' > "$ports/test-$name.txt" || true
  [ -s "$ports/test-$name.txt" ] || { rm -f "$ports/test-$name.txt"; continue; }
  # The same on port #2 (escape FF 01), and as a record file.
  { printf '\xff\x01'; cat "$ports/test-$name.txt"; } > "$ports/test-$name-port2.bin"
  awk '{ printf "12/17/2006 22:54:%02d %s\n", NR % 60, $0 }' "$ports/test-$name.txt" > "$files/test-$name.txt"
done

# The replay fixtures and the committed seeds.
for fixture in "$root"/tests/replay/*.txt "$root"/tests/replay/*.Ini; do
  [ "$(basename "$fixture")" = CMakeLists.txt ] || cp "$fixture" "$files/"
done
for seed in "$root"/fuzz/seeds/*; do
  case $(basename "$seed") in
    ports-*) cp "$seed" "$ports/" ;;
    *) cp "$seed" "$files/" ;;
  esac
done

# A minute of traffic with spoiled lines, as a record file; its sentences for the ports.
sim_record=$files/sim-faults.txt
"$sim" --seed 7 --start 2026-01-01T12:00:00 --duration 60 --faults 0.1 --record "$sim_record" 2>/dev/null
"$sim" --seed 8 --start 2026-01-01T23:59:30 --duration 60 --vessels 5 --record "$files/sim-midnight.txt" 2>/dev/null
cut -c21- "$sim_record" > "$ports/sim-faults.txt"
cut -c21- "$files/sim-midnight.txt" > "$files/sim-midnight-nmea.txt"
# Raw lines as the simulator streams them (LF-only line ends among them), split in small
# pieces. It streams in real time: some 60 lines take a few seconds.
"$sim" --seed 9 --sentences 60 --faults 0.2 --baud 0 > "$out/sim-raw.txt" 2>/dev/null || true
split -l 12 -d "$out/sim-raw.txt" "$ports/sim-raw-"
rm -f "$out/sim-raw.txt"
echo "seeds: $(ls "$ports" | wc -l) in $ports, $(ls "$files" | wc -l) in $files"

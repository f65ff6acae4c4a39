#!/usr/bin/env bash
# Compares the stations `marvolt-replay --nmea --stations` knows from an NMEA capture with the
# MMSIs gpsd's decoder decodes from it, and checks that tag-block times drive the ages.
#
#   bench/compare-gpsdecode-stations.sh FILE
#
# Uses Debian's gpsd-clients (gpsdecode) when it is installed, and installs it when it is missing;
# it is a tool to check by hand, never a build or test dependency.
#
# Prints, for FILE as it is:
#   - the count of MMSIs of `gpsdecode --json` (type 24 parts joined, a lone part withheld, as gpsd
#     reports by default) and of `gpsdecode --json --split24` (every message on its own),
#   - the count of stations of the replay and the MMSIs in one set and not the other, against each,
#   - the messages per station of both (gpsdecode --split24 against the Messages column), and the
#     stations whose counts differ as MMSI:gpsdecode/replay.
# Then the same lines behind tag blocks (`\s:tag,c:T*hh\`, T 2 s apart from 1700000000) are replayed:
#   - the station count and the differences from the untagged replay (there must be none),
#   - the age of the station heard only on the first line, and the span of the `c:` times.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${MARVOLT_BUILD_DIR:-$root/build}
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: bench/compare-gpsdecode-stations.sh FILE" >&2; exit 2; }
file=$1

if ! command -v gpsdecode >/dev/null; then
  echo "installing gpsd-clients" >&2
  if [ "$(id -u)" = 0 ]; then apt-get install -y gpsd-clients >/dev/null; else sudo apt-get install -y gpsd-clients >/dev/null; fi
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  "$root/scripts/build" >/dev/null
fi
cmake --build "$build" --target marvolt-replay >/dev/null
replay=$build/bin/marvolt-replay

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The lines alone (sentences, with or without a tag block): no comments, no blank lines,
# no carriage returns.
grep -a '^[!$\\]' "$file" | tr -d '\r' >"$work/lines" || true
[ -s "$work/lines" ] || { echo "no sentences in $file" >&2; exit 2; }

mmsis() { grep -o '"mmsi":[0-9]*' | cut -d: -f2 | sort -u; }
gpsdecode --json <"$work/lines" | mmsis >"$work/gpsd"
gpsdecode --json --split24 <"$work/lines" | mmsis >"$work/gpsd-split"

# One Stations record per station: Name, MMSI, ..., Age (s) last.
stations() { TZ=UTC QT_QPA_PLATFORM=offscreen "$replay" --nmea --stations "$1" | awk -F'\t' '$1 == "Stations"'; }
stations "$work/lines" >"$work/replay-records"
cut -f3 "$work/replay-records" | sort -u >"$work/replay"

# Prints the count of each set and the MMSIs only in one of them.
differ() { # name-a file-a name-b file-b
  printf '%-28s %6d stations\n' "$1" "$(wc -l <"$2")"
  printf '%-28s %6d stations\n' "$3" "$(wc -l <"$4")"
  local a b
  a=$(comm -23 "$2" "$4" | tr '\n' ' ')
  b=$(comm -13 "$2" "$4" | tr '\n' ' ')
  printf '  only in %s (%d): %s\n' "$1" "$(comm -23 "$2" "$4" | wc -l)" "$a"
  printf '  only in %s (%d): %s\n' "$3" "$(comm -13 "$2" "$4" | wc -l)" "$b"
}
echo "== $file: $(wc -l <"$work/lines") sentences"
differ "gpsdecode --json" "$work/gpsd" "marvolt-replay --stations" "$work/replay"
differ "gpsdecode --json --split24" "$work/gpsd-split" "marvolt-replay --stations" "$work/replay"
# Messages per station: gpsdecode --split24 prints every message it decodes, the replay counts
# the messages that reached each station (the Messages column, 21st field of a record).
gpsdecode --json --split24 <"$work/lines" | grep -o '"mmsi":[0-9]*' | cut -d: -f2 | sort | uniq -c |
  awk '{ print $2 "\t" $1 }' | sort >"$work/gpsd-counts"
awk -F'\t' '{ print $3 "\t" ($21 == "" ? 0 : $21) }' "$work/replay-records" | sort >"$work/replay-counts"
printf 'messages: gpsdecode --split24 %d, replay %d; stations whose counts differ: %d %s\n' \
  "$(awk -F'\t' '{ n += $2 } END { print n + 0 }' "$work/gpsd-counts")" \
  "$(awk -F'\t' '{ n += $2 } END { print n + 0 }' "$work/replay-counts")" \
  "$(join -t"$(printf '\t')" -a1 -a2 -e0 -o0,1.2,2.2 "$work/gpsd-counts" "$work/replay-counts" | awk -F'\t' '$2 != $3' | wc -l)" \
  "$(join -t"$(printf '\t')" -a1 -a2 -e0 -o0,1.2,2.2 "$work/gpsd-counts" "$work/replay-counts" | awk -F'\t' '$2 != $3 { printf "%s:%s/%s ", $1, $2, $3 }')"

# The tagged copy: a tag block with its own checksum (XOR of the bytes between the backslash
# and the star) before every line, c: times 2 s apart.
awk 'BEGIN { for (i = 0; i < 256; i++) ord[sprintf("%c", i)] = i }
     function xor(a, b,   r, bit) { r = 0; for (bit = 1; bit < 256; bit *= 2)
                                       if ((int(a / bit) % 2) != (int(b / bit) % 2)) r += bit; return r }
     { block = sprintf("s:tag%d,c:%d", NR % 2, 1700000000 + 2 * (NR - 1)); sum = 0
       for (i = 1; i <= length(block); i++) sum = xor(sum, ord[substr(block, i, 1)])
       line = $0; sub(/^\\[^\\]*\\/, "", line)
       printf "\\%s*%02X\\%s\n", block, sum, line }' "$work/lines" >"$work/tagged"
stations "$work/tagged" >"$work/tagged-records"
cut -f3 "$work/tagged-records" | sort -u >"$work/tagged-mmsi"
echo "== the same lines behind tag blocks, c: 2 s apart"
differ "marvolt-replay (plain)" "$work/replay" "marvolt-replay (tagged)" "$work/tagged-mmsi"

# The station of the first line when no later line names it (the first MMSI gpsdecode
# reports from the first line alone, looked for again in the rest).
first=$(head -n 1 "$work/lines" | gpsdecode --json | mmsis | head -n 1)
span=$((2 * ($(wc -l <"$work/lines") - 1)))
if [ -n "$first" ] && ! tail -n +2 "$work/lines" | gpsdecode --json --split24 | mmsis | grep -qx "$first"; then
  age=$(awk -F'\t' -v m="$first" '$3 == m { print $NF }' "$work/tagged-records")
  printf 'station heard only on the first line: %s, age %s s; span of the c: times %d s: %s\n' \
    "$first" "${age:-?}" "$span" "$([ "${age:-}" = "$span" ] && echo same || echo DIFFERENT)"
else
  echo "the first line's station is heard again later (or the first line decodes alone to nothing)"
fi

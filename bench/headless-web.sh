#!/usr/bin/env bash
# The headless service under a realistic load: marvolt-sim --udp with 1,000 vessels paced to
# $BAUD (default 28800: about 82 lines a second, a busy harbour; 38400 gives about 110, and 0
# sends the traffic as it comes, about 190) and $BROWSERS (default 5) headless Chromium processes with
# the web page open (each reads the API every 2 s). After $WARM seconds (default 60) for the
# station table to fill, prints over $SPAN seconds (default 60):
#   the service's CPU, % of one core (utime + stime from /proc/PID/stat),
#   its peak resident memory (VmHWM from /proc/PID/status),
#   the lines a second it received (from /api/reception),
#   the lines it wrote to standard error in that time.
#   bench/headless-web.sh [BUILD_DIR]      (default build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
browsers=${BROWSERS:-5}
warm=${WARM:-60}
span=${SPAN:-60}
vessels=${VESSELS:-1000}
baud=${BAUD:-28800}
bin=$build/bin
chromium=$(command -v chromium || true)
[ -n "$chromium" ] || { echo "chromium is not installed (scripts/setup installs it)" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/service.ini" <<EOF
[Nmea Data]
Enabled #0=1
Comm Port #0=udp://127.0.0.1:$port
[Web]
Enabled=1
Port=0
EOF
env -u DISPLAY -u WAYLAND_DISPLAY "$bin/marvolt" --headless --profile "$work/service.ini" 2>"$work/monitor.log" &
monitor=$!
pids+=("$monitor")
url=""
for _ in $(seq 120); do
  url=$(sed -n 's|^marvolt: [^ ]* Web view: \(http://[^ ]*\)$|\1|p' "$work/monitor.log" | head -n 1)
  [ -n "$url" ] && break
  sleep 0.5
done
[ -n "$url" ] || { echo "the monitor serves no web view:" >&2; cat "$work/monitor.log" >&2; exit 1; }

"$bin/marvolt-sim" --udp "127.0.0.1:$port" --vessels "$vessels" --aids 10 --radius 20 --seed 5 \
  --baud "$baud" 2>"$work/sim.log" &
pids+=($!)
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync)
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
for i in $(seq "$browsers"); do
  # --remote-debugging-port keeps a headless Chromium running with its page open.
  "$chromium" "${flags[@]}" --user-data-dir="$work/chromium-$i" --remote-debugging-port=0 --window-size=1280,800 \
    "$url" >/dev/null 2>"$work/chromium-$i.log" &
  pids+=($!)
done

received() {
  python3 -c 'import json,sys,urllib.request
print(json.load(urllib.request.urlopen(sys.argv[1]+"api/reception"))["ports"][0]["received"])' "$url"
}
ticks() { awk '{print $14 + $15}' "/proc/$monitor/stat"; }
hz=$(getconf CLK_TCK)

echo "== $vessels vessels at $baud baud, $browsers browsers, ${warm} s to fill, then ${span} s measured"
sleep "$warm"
t0=$(ticks); n0=$(received); s0=$(date +%s.%N); e0=$(wc -l <"$work/monitor.log")
sleep "$span"
t1=$(ticks); n1=$(received); s1=$(date +%s.%N); e1=$(wc -l <"$work/monitor.log")
stations=$(python3 -c 'import json,sys,urllib.request
print(json.load(urllib.request.urlopen(sys.argv[1]+"api/status"))["stations"])' "$url")
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$monitor/status")
awk -v t="$((t1 - t0))" -v hz="$hz" -v s0="$s0" -v s1="$s1" -v n="$((n1 - n0))" -v hwm="$hwm" -v st="$stations" \
  -v err="$((e1 - e0))" 'BEGIN {
  wall = s1 - s0
  printf "stations      %d\n", st
  printf "lines/s       %.1f\n", n / wall
  printf "cpu           %.1f %% of one core\n", 100 * t / hz / wall
  printf "peak rss      %.1f MiB\n", hwm / 1024
  printf "stderr lines  %d in %.0f s\n", err, wall
}'

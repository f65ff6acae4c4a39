#!/usr/bin/env bash
# The window's CPU while it follows live traffic, per tab: marvolt-sim streams 1,000 vessels
# into a pseudo-terminal at 38,400 baud (the line runs full: about 82 lines a second), or as
# UDP datagrams at about 2,000 lines a second, the monitor reads it on port #1 under a
# virtual display (Xvfb) with the tab in view from the start, and its CPU time is read from
# /proc/PID/stat over the measured seconds after a warm-up.
#
#   bench/live-cpu.sh [SECONDS]          (default 30 per tab and case)
#
# Cases: the serial line at the window's start size and at 1,600 x 1,200 ("max"), and the UDP
# feed at the start size. Environment:
#   TABS="Stations Plot"   the tabs to measure (captions; default every tab)
#   CASES="pty-start pty-max udp-start udp-max"   which cases (default the first three)
#   PARALLEL=4             monitors measured at once, each on its own display and feed
#   WARMUP=60              seconds before measuring: every vessel heard, the station list full
#   VESSELS=1000  BAUD=38400  UDP_VESSELS=20000  UDP_BAUD=690000 (about 2,000 lines a second)
# Prints one row per tab: % of one core per case, and the bytes a second each monitor read.
# Needs a build (scripts/build); installs xvfb and xauth when they are missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${MARVOLT_BUILD_DIR:-$root/build}/bin
seconds=${1:-30}
warmup=${WARMUP:-60}
parallel=${PARALLEL:-4}
udp_base=${UDP_PORT:-23000} # the first of the UDP ports, one per measurement
read -r -a tabs <<<"${TABS:-Input Receiver AIS GPS Targets Messages Diagram About Spec Timing Output Stations Plot Reception}"
read -r -a cases <<<"${CASES:-pty-start pty-max udp-start}"
[ -x "$bin/marvolt" ] && [ -x "$bin/marvolt-sim" ] || { echo "build first: scripts/build" >&2; exit 2; }

if ! command -v xvfb-run >/dev/null; then
  sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get install -y -q --no-install-recommends xvfb xauth >/dev/null
fi

work=$(mktemp -d /tmp/marvolt-live.XXXXXX)
# Cut short: every monitor first (its xvfb-run then ends and takes the X server along), then
# the feeds, each by the process id it wrote.
stop_all() {
  cat "$work"/*/pid 2>/dev/null | xargs -r kill 2>/dev/null || true
  cat "$work"/*/feed 2>/dev/null | xargs -r kill 2>/dev/null || true
  wait 2>/dev/null
  rm -rf "$work"
}
trap stop_all EXIT
trap 'exit 130' INT TERM
hz=$(getconf CLK_TCK)

# One measurement: case, tab, slot (a number of its own for the UDP port). Writes
# "<percent> <bytes/s>" to $work/result.<case>.<tab>.
measure() {
  local kase=$1 tab=$2 slot=$3
  local dir=$work/$kase.$tab
  mkdir -p "$dir/bin"
  cp "$bin/marvolt" "$dir/bin/marvolt"
  local sim="" port=""
  case $kase in
  pty-*)
    "$bin/marvolt-sim" --pty --vessels "${VESSELS:-1000}" --baud "${BAUD:-38400}" >"$dir/sim.out" 2>"$dir/sim.err" &
    sim=$!
    echo "$sim" >"$dir/feed"
    for _ in $(seq 50); do [ -s "$dir/sim.out" ] && break; sleep 0.1; done
    port=$(head -n1 "$dir/sim.out")
    ;;
  udp-*)
    port=udp://127.0.0.1:$((udp_base + slot))
    ;;
  esac
  {
    echo "[Nmea Data]"
    echo "Enabled #0=1"
    echo "Comm Port #0=$port"
    echo "Settings #0=38400,n,8,1"
    echo "Enabled #1=0"
    echo "[Options]"
    echo "Start At Launch=1"
    echo "[Window State]"
    echo "Tab=$tab"
    echo "[Window Data]"
    echo "Top=0"
    echo "Left=0"
    # 1,600 x 1,200 pixels at 96 pixels an inch, in twips.
    case $kase in *-max) echo "Width=24000"; echo "Height=18000" ;; esac
  } >"$dir/bin/marvolt.Ini"
  xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -nolisten tcp" \
    sh -c 'echo $$ >"$1/pid"; exec "$1/bin/marvolt"' sh "$dir" >"$dir/marvolt.log" 2>&1 &
  local xvfb=$!
  for _ in $(seq 100); do [ -s "$dir/pid" ] && break; sleep 0.1; done
  local mpid
  mpid=$(cat "$dir/pid")
  if [[ $kase == udp-* ]]; then
    sleep 2 # the window is up and bound before the first datagram
    "$bin/marvolt-sim" --udp "127.0.0.1:$((udp_base + slot))" --vessels "${UDP_VESSELS:-20000}" \
      --baud "${UDP_BAUD:-690000}" >"$dir/sim.out" 2>"$dir/sim.err" &
    sim=$!
    echo "$sim" >"$dir/feed"
  fi
  sleep "$warmup"
  local t0 r0 t1 r1
  t0=$(awk '{ print $14 + $15 }' "/proc/$mpid/stat")
  r0=$(awk '$1 == "rchar:" { print $2 }' "/proc/$mpid/io")
  sleep "$seconds"
  if kill -0 "$mpid" 2>/dev/null; then
    t1=$(awk '{ print $14 + $15 }' "/proc/$mpid/stat")
    r1=$(awk '$1 == "rchar:" { print $2 }' "/proc/$mpid/io")
    awk -v d="$((t1 - t0))" -v hz="$hz" -v s="$seconds" -v b="$((r1 - r0))" \
      'BEGIN { printf "%.2f %d\n", 100 * d / hz / s, b / s }' >"$work/result.$kase.$tab"
  else
    echo "ended ?" >"$work/result.$kase.$tab"
  fi
  kill "$mpid" 2>/dev/null || true
  kill "$sim" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
}

slot=0
for kase in "${cases[@]}"; do
  for tab in "${tabs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.5; done
    measure "$kase" "$tab" "$slot" &
    slot=$((slot + 1))
  done
done
wait

printf '%-10s' "tab"
for kase in "${cases[@]}"; do printf ' %10s %9s' "$kase %" "bytes/s"; done
echo
for tab in "${tabs[@]}"; do
  printf '%-10s' "$tab"
  for kase in "${cases[@]}"; do
    read -r pct rate <"$work/result.$kase.$tab" || true
    printf ' %10s %9s' "$pct" "$rate"
  done
  echo
done
echo "($seconds s per tab after $warmup s, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"

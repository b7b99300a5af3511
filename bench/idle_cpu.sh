#!/bin/sh
# The processor time the program uses while it waits at the about prompt,
# as a share of the wall time: the real binary in a private tmux server.
# Usage: idle_cpu.sh PAIROHM [SECONDS]
set -eu
program=$1
seconds=${2:-10}
dir=$(mktemp -d)
sock=pairohm-idle-$$
export LC_ALL=C.UTF-8  # tmux measures glyph widths by the locale
unset TMUX

tmx() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

# Wait until the pane shows the text, at most 10 s.
wait_for() {
  i=0
  until tmx capture-pane -p -t 0 | grep -q "$1"; do
    i=$((i + 1))
    [ "$i" -lt 500 ] || { echo "timed out waiting for: $1" >&2; exit 1; }
    sleep 0.02
  done
}

# utime + stime of the program, in clock ticks (fields 14 and 15).
ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }

tmx new-session -d -x 80 -y 25 "sleep 100000" \; set -g status off \; set -sg escape-time 0 \; \
  respawn-pane -k "sh -c 'echo \$\$ > $dir/pid; exec \"\$0\"' '$program'"
wait_for "Press any key to start"
pid=$(cat "$dir/pid")
tmx send-keys -t 0 Space
wait_for "Press spacebar to continue"

hz=$(getconf CLK_TCK)
c0=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
c1=$(ticks)
t1=$(date +%s.%N)
tmx send-keys -t 0 Escape

awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$hz" 'BEGIN {
  wall = t1 - t0; cpu = (c1 - c0) / hz
  printf "idle at the about prompt: wall %.2f s, cpu %.3f s (%d ticks of 1/%d s), cpu/wall %.5f\n", wall, cpu, c1 - c0, hz, cpu / wall
}'

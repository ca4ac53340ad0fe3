#!/usr/bin/env bash
# The room load of tessel_rooms_bench against tessel-server and, in the same run, against a
# third-party room server from npm (bench/rooms_versus/relay_server.js, a room that passes each
# message to every client), both driven by the same Node clients (bench/rooms_versus/rooms_load.js).
# Prints each server's move round trip at p50 and p99 and its CPU time per move, and their ratios.
# For comparison only; not part of the tests.
#
# usage: bench/rooms_versus.sh [BUILD_DIR] [ROOMS...]   (build, then 100 1000 5000 rooms)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1000 5000)
server_binary="$build/apps/tessel-server/tessel-server"
[ -x "$server_binary" ] || { echo "no $server_binary: build tessel-server first" >&2; exit 2; }

cd "$here/rooms_versus"
[ -d node_modules ] || npm ci --no-audit --no-fund
# Two clients a room, and the server's side of each.
ulimit -n "$(ulimit -Hn)"

data="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$data"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() {
    for _ in $(seq 100); do
        kill -0 "$2" 2>/dev/null || { echo "the server for port $1 ended" >&2; exit 1; }
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "nothing listens on port $1" >&2
    exit 1
}

tessel_port="$(free_port)"
"$server_binary" --listen 127.0.0.1 --port "$tessel_port" --data-dir "$data" \
    --room-connections 30000 --rooms 30000 --room-idle-timeout 600 > "$data/tessel.log" 2>&1 &
tessel_pid=$!
pids+=("$tessel_pid")
relay_port="$(free_port)"
node relay_server.js "$relay_port" > "$data/relay.log" 2>&1 &
relay_pid=$!
pids+=("$relay_pid")
wait_port "$tessel_port" "$tessel_pid"
wait_port "$relay_port" "$relay_pid"

echo "load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
for rooms in "${sizes[@]}"; do
    tessel="$(node rooms_load.js tessel "$tessel_port" "$tessel_pid" "$rooms")"
    relay="$(node rooms_load.js relay "$relay_port" "$relay_pid" "$rooms")"
    node -e '
        const [t, r] = process.argv.slice(1).map(JSON.parse);
        const line = (s) => `${s.server.padEnd(6)} ${String(s.rooms).padStart(5)} rooms ` +
            `${String(s.ready).padStart(5)} ready ${s.failed} failed | moves ${s.moves} | ` +
            `p50 ${s.p50.toFixed(0)} us p99 ${s.p99.toFixed(0)} us | CPU ${s.cpuPerMove.toFixed(1)} us/move`;
        console.log(line(t));
        console.log(line(r));
        console.log(`ratio relay/tessel: p50 ${(r.p50 / t.p50).toFixed(2)}, p99 ` +
            `${(r.p99 / t.p99).toFixed(2)}, CPU per move ${(r.cpuPerMove / t.cpuPerMove).toFixed(2)}`);
    ' "$tessel" "$relay"
done

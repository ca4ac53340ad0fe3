#!/usr/bin/env bash
# Builds Tessel and plays it in a window: from the login screen, or straight into LEVEL with SEED.
# Without a display it says so and plays the level on the terminal instead: the board is shown,
# and each move is typed at the prompt as "swap A B" (drag cell A onto cell B) or "wait S" (let S
# seconds pass).
#   scripts/play.sh [LEVEL [SEED]]     (level 1 and a fresh seed on the terminal unless given)
#   scripts/play.sh --data-dir DIR ... (the client's own options, such as a second player's folder
#                                       or --server URL)
# From the login screen the duel needs a room service: unless --server names one, a local
# tessel-server on 127.0.0.1:8443 is used, started here when none answers there. It keeps
# running for the other windows of this machine after this one closes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
local_host=127.0.0.1
local_port=8443

client=()
level=1
seed="$((RANDOM * 32768 + RANDOM))"
if (($# >= 1)) && [[ "$1" != --* ]]; then
    level="$1"
    seed="${2:-$seed}"
    client=(--level "$level" --seed "$seed")
else
    client=("$@")
fi

# Whether something takes connections on the local server's port.
answers() {
    (exec 3<>"/dev/tcp/$local_host/$local_port") 2>/dev/null
}

if [[ " ${client[*]-} " != *" --server "* && " ${client[*]-} " != *" --level "* ]]; then
    if ! answers; then
        data="${XDG_DATA_HOME:-$HOME/.local/share}/tessel/server"
        mkdir -p "$data"
        setsid nohup "$root/build/apps/tessel-server/tessel-server" --listen "$local_host" \
            --port "$local_port" --data-dir "$data" >>"$data/server.log" 2>&1 &
        server=$!
        for _ in $(seq 50); do
            answers && break
            if ! kill -0 "$server" 2>/dev/null; then
                echo "play: tessel-server would not start; see $data/server.log" >&2
                exit 1
            fi
            sleep 0.1
        done
        echo "play: started tessel-server (process $server) on $local_host:$local_port for" \
            "the duel; it keeps running for other windows (stop it with: kill $server)" >&2
    fi
    client+=(--server "http://$local_host:$local_port")
fi

# The window client exits with 3, having said why, when it finds no display to open a window on.
status=0
"$root/build/apps/tessel/tessel" "${client[@]}" || status=$?
if ((status != 3)); then
    exit "$status"
fi
echo "play: no display for a window; playing level $level on the terminal instead" >&2
exec "$root/build/apps/tessel-lab/tessel-lab" replay "$level" --seed "$seed" --format text

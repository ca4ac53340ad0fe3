#!/usr/bin/env bash
# Builds Tessel and plays it in a window: from the login screen, or straight into LEVEL with SEED.
#   scripts/play.sh [LEVEL [SEED]]     (a fresh seed unless given)
#   scripts/play.sh --data-dir DIR ... (the client's own options, such as a second player's folder
#                                       or --server URL)
#   scripts/play.sh --web [LEVEL [SEED]]
# From the login screen the duel needs a room service: unless --server names one, a local
# tessel-server on 127.0.0.1:8443 is used, started here when none answers there. It keeps
# running for the other windows of this machine after this one closes.
# Without a display (or with --web) it builds the web game and serves it, with the accounts and
# the rooms, on every address of this machine over HTTPS, and prints the address to open on a
# phone of the same network, until Ctrl-C. Its certificate is made on the first start and kept
# in the server's data folder; the script prints its fingerprint.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
local_host=127.0.0.1
local_port=8443

client=()
level=1
seed="$((RANDOM * 32768 + RANDOM))"
web=0
if [[ "${1-}" == --web ]]; then
    web=1
    shift
fi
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

server_data="${XDG_DATA_HOME:-$HOME/.local/share}/tessel/server"

# Waits until the server just started as process $1 answers; ends the script if it stops first.
await_server() {
    for _ in $(seq 50); do
        answers && return 0
        if ! kill -0 "$1" 2>/dev/null; then
            echo "play: tessel-server would not start; see $server_data/server.log" >&2
            exit 1
        fi
        sleep 0.1
    done
}

# The web game on every address of this machine, over HTTPS with the certificate of the server's
# data folder, until the player stops it.
serve_web() {
    bash "$root/scripts/build-web.sh" "$root/build-web" >&2
    if answers; then
        echo "play: a server already answers on port $local_port (perhaps the one this script" \
            "started for the windows); stop it first" >&2
        exit 1
    fi
    mkdir -p "$server_data"
    local fingerprint
    fingerprint="$(bash "$root/scripts/web-certificate.sh" "$server_data/web-tls")"
    "$root/build/apps/tessel-server/tessel-server" --listen 0.0.0.0 --port "$local_port" \
        --certificate "$server_data/web-tls/certificate.pem" --key "$server_data/web-tls/key.pem" \
        --data-dir "$server_data" --web "$root/build-web/web" >>"$server_data/server.log" 2>&1 &
    local web_server=$!
    trap 'kill "$web_server" 2>/dev/null || true' EXIT INT TERM
    await_server "$web_server"
    local query=""
    if [[ " ${client[*]-} " == *" --level "* ]]; then
        query="?level=$level&seed=$seed"
    fi
    echo
    echo "Tessel is served on this machine's network. Open on a phone of the same network:"
    echo
    local address addresses=0
    # Each IPv4 address of this machine; the phone's network reaches one of them.
    for address in $(hostname -I 2>/dev/null || true); do
        if [[ "$address" != *:* ]]; then
            echo "    https://$address:$local_port/$query"
            addresses=$((addresses + 1))
        fi
    done
    if ((addresses == 0)); then
        echo "    https://localhost:$local_port/$query"
    fi
    echo
    echo "(on this machine: https://localhost:$local_port/$query). The certificate is this"
    echo "machine's own, so the browser warns once; go on if it shows this SHA-256 fingerprint:"
    echo
    echo "    $fingerprint"
    echo
    echo "The server logs to $server_data/server.log. Stop it with Ctrl-C."
    echo "The level can also be played on this terminal, a typed move at a time:"
    echo "    build/apps/tessel-lab/tessel-lab replay $level --seed $seed --format text"
    wait "$web_server"
}

if ((web)) || [[ -z "${DISPLAY-}" && -z "${WAYLAND_DISPLAY-}" ]]; then
    if ((!web)); then
        echo "play: no display for a window; serving the game to a browser instead" >&2
    fi
    serve_web
    exit 0
fi

started=""
if [[ " ${client[*]-} " != *" --server "* && " ${client[*]-} " != *" --level "* ]]; then
    if ! answers; then
        mkdir -p "$server_data"
        setsid nohup "$root/build/apps/tessel-server/tessel-server" --listen "$local_host" \
            --port "$local_port" --data-dir "$server_data" >>"$server_data/server.log" 2>&1 &
        started=$!
        await_server "$started"
        echo "play: started tessel-server (process $started) on $local_host:$local_port for" \
            "the duel; it keeps running for other windows (stop it with: kill $started)" >&2
    fi
    client+=(--server "http://$local_host:$local_port")
fi

# The window client exits with 3, having said why, when it finds no display to open a window on.
status=0
"$root/build/apps/tessel/tessel" "${client[@]}" || status=$?
if ((status != 3)); then
    exit "$status"
fi
echo "play: the display cannot be opened; serving the game to a browser instead" >&2
if [[ -n "$started" ]]; then
    # The plain server started above listens on this port's loopback; the web game's takes it.
    kill "$started"
    while kill -0 "$started" 2>/dev/null; do sleep 0.1; done
fi
serve_web

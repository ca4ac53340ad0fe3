#!/usr/bin/env bash
# Builds Tessel and plays it in a window: from the home screen, or straight into LEVEL with SEED.
# Without a display it says so and plays the level on the terminal instead: the board is shown,
# and each move is typed at the prompt as "swap A B" (drag cell A onto cell B) or "wait S" (let S
# seconds pass).
#   scripts/play.sh [LEVEL [SEED]]     (level 1 and a fresh seed on the terminal unless given)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
level="${1:-1}"
seed="${2:-$((RANDOM * 32768 + RANDOM))}"
window=()
if (($# >= 1)); then
    window=(--level "$level" --seed "$seed")
fi

# The window client exits with 3, having said why, when it finds no display to open a window on.
status=0
"$root/build/apps/tessel/tessel" "${window[@]}" || status=$?
if ((status != 3)); then
    exit "$status"
fi
echo "play: no display for a window; playing level $level on the terminal instead" >&2
exec "$root/build/apps/tessel-lab/tessel-lab" replay "$level" --seed "$seed" --format text

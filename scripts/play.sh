#!/usr/bin/env bash
# Builds Tessel and plays a level on the terminal: the board is shown, and each move is typed at
# the prompt as "swap A B" (drag cell A onto cell B) or "wait S" (let S seconds pass).
#   scripts/play.sh [LEVEL] [SEED]     (level 1 and a fresh seed unless given)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
level="${1:-1}"
seed="${2:-$((RANDOM * 32768 + RANDOM))}"
exec "$root/build/apps/tessel-lab/tessel-lab" replay "$level" --seed "$seed" --format text

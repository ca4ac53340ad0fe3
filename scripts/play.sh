#!/usr/bin/env bash
# Builds Tessel and lays out a level on the terminal.
#   scripts/play.sh [LEVEL] [SEED]     (level 1 and a fresh seed unless given)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
level="${1:-1}"
seed="${2:-$((RANDOM * 32768 + RANDOM))}"
exec "$root/build/apps/tessel-lab/tessel-lab" replay "$level" --seed "$seed" --format text

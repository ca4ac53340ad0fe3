#!/usr/bin/env bash
# Builds the web game with emscripten into build-web/ (or BUILD_DIR): the page, the game's
# module and its resources, in build-web/web/, ready to be served as static files.
#   scripts/build-web.sh [BUILD_DIR] [CMAKE_OPTION...]
# Installs Debian's emscripten first when it is missing, which needs root.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build-web}"
shift || true

packages=(emscripten nlohmann-json3-dev cmake ninja-build)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]})); then
    echo "build-web: installing ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "build-web: these packages are missing and installing them needs root" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten runs its JavaScript tools on node with the modules of Debian's nodejs
# packages, which node finds only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

echo "build-web: building in $build_dir"
emcmake cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSEL_BUILD_WEB=ON -DTESSEL_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" --parallel
echo "build-web: the site is in $build_dir/web"

#!/usr/bin/env bash
# Builds the web game with emscripten into build-web/ (or BUILD_DIR): the page, the game's
# module and its resources, in build-web/web/, ready to be served as static files.
#   scripts/build-web.sh [BUILD_DIR] [CMAKE_OPTION...]
# Installs Debian's emscripten first when it is missing, which needs root.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
build_dir="${1:-$root/build-web}"
shift || true

packages=(emscripten nlohmann-json3-dev cmake ninja-build)
install_packages build-web "${packages[@]}"

# Debian's emscripten runs its JavaScript tools on node with the modules of Debian's nodejs
# packages, which node finds only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

echo "build-web: building in $build_dir"
emcmake cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSEL_BUILD_WEB=ON -DTESSEL_WERROR=ON "$@" >/dev/null
cmake --build "$build_dir" --parallel
echo "build-web: the site is in $build_dir/web"

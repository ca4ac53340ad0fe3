#!/usr/bin/env bash
# Installs the Debian packages that Tessel builds and tests with (emscripten for the web game and
# Chromium for its tests among them) and the browser tests' node packages, then configures and
# builds it.
#   scripts/setup.sh [BUILD_DIR] [CMAKE_OPTION...]
# Packages already present are skipped; nothing is installed when everything is there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/packages.sh"
build_dir="${1:-$root/build}"
shift || true

packages=(
    g++ cmake ninja-build pkg-config
    nlohmann-json3-dev libsqlite3-dev libsodium-dev libpq-dev postgresql-15
    libboost-dev libboost-system-dev libssl-dev
    libhiredis-dev redis-server
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format clang-14 libclang-rt-14-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libgl1-mesa-dri
    fonts-dejavu-core xvfb xauth
    emscripten chromium python3 openssl
)

install_packages setup "${packages[@]}"

# The browser tests' driver, from the npm registry, at the version the lock file holds. Debian's
# npm comes only where no npm is on the machine yet (a Node.js of its own may bring one).
if [[ ! -d "$root/tests/web/node_modules/playwright-core" ]]; then
    if ! command -v npm >/dev/null; then
        install_packages setup npm
    fi
    echo "setup: installing the browser tests' node packages in tests/web"
    npm ci --prefix "$root/tests/web" --no-audit --no-fund
fi

echo "setup: building in $build_dir"
cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" --parallel

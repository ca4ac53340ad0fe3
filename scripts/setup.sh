#!/usr/bin/env bash
# Installs the Debian packages that Tessel builds and tests with (emscripten for the web game and
# Chromium for its tests among them) and the browser tests' node packages, then configures and
# builds it.
#   scripts/setup.sh [BUILD_DIR] [CMAKE_OPTION...]
# Packages already present are skipped; nothing is installed when everything is there.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
shift || true

packages=(
    g++ cmake ninja-build pkg-config
    nlohmann-json3-dev libsqlite3-dev libsodium-dev
    libboost-dev libboost-system-dev libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libgl1-mesa-dri
    fonts-dejavu-core xvfb xauth
    emscripten chromium python3
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]})); then
    echo "setup: installing ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        echo "setup: these packages are missing and installing them needs root" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
    echo "setup: every package is present (${packages[*]})"
fi

# The browser tests' driver, from the npm registry, at the version the lock file holds. Debian's
# npm comes only where no npm is on the machine yet (a Node.js of its own may bring one).
if [[ ! -d "$root/tests/web/node_modules/playwright-core" ]]; then
    if ! command -v npm >/dev/null; then
        echo "setup: installing npm"
        if [[ $(id -u) -ne 0 ]]; then
            echo "setup: npm is missing and installing it needs root" >&2
            exit 1
        fi
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends npm
    fi
    echo "setup: installing the browser tests' node packages in tests/web"
    npm ci --prefix "$root/tests/web" --no-audit --no-fund
fi

echo "setup: building in $build_dir"
cmake -S "$root" -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" --parallel

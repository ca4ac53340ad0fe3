#!/usr/bin/env bash
# Builds the web game (scripts/build-web.sh) and drives it in Debian's Chromium with Playwright,
# served by the host build's tessel-server: the tests under tests/web. Fails with the reason
# when Chromium, the test's node packages, a Node.js new enough for them, or the server or the
# level tool (for comparing boards) of the host build are missing.
#   scripts/test-web.sh [HOST_BUILD_DIR]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Made absolute, since the tests run from their own folder.
host_build="$(realpath -m "${1:-$root/build}")"

if ! node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)'; then
    echo "test-web: playwright-core needs Node.js 20 or newer; this is $(node --version)" >&2
    exit 1
fi
bash "$root/scripts/build-web.sh" "$root/build-web"
if [[ ! -d "$root/tests/web/node_modules/playwright-core" ]]; then
    echo "test-web: playwright-core is not installed: run scripts/setup.sh, or npm ci in tests/web" >&2
    exit 1
fi
export TESSEL_LAB="${TESSEL_LAB:-$host_build/apps/tessel-lab/tessel-lab}"
export TESSEL_SERVER="${TESSEL_SERVER:-$host_build/apps/tessel-server/tessel-server}"
export TESSEL_WEB_SITE="$root/build-web/web"
cd "$root/tests/web"
exec node --test --test-reporter=spec

#!/usr/bin/env bash
# Builds Tessel with warnings as errors and runs every test; then builds it again under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

bash "$root/scripts/setup.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSEL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

bash "$root/scripts/setup.sh" "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DTESSEL_WERROR=ON \
    -DTESSEL_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --parallel "$jobs"

#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them on their seeds; whatever a target finds (a crash, a leak, undefined behaviour, a
# broken check, a hang) is kept in fuzz/regressions/TARGET/ for the repository, and the script
# fails.
#   scripts/fuzz.sh [TARGET|all] [SECONDS]   fuzz one target, or each in turn (60 s each)
#   scripts/fuzz.sh --replay                 run every kept input and every seed once
# The targets: level, configuration, replay, room_service, account_api. The build folder is
# build-fuzz (FUZZ_BUILD_DIR); the corpora grown there are kept between runs.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
targets=(level configuration replay room_service account_api)

source "$root/scripts/packages.sh"
install_packages fuzz clang-14 libclang-rt-14-dev

# The shipped files each target starts from, beside the seeds of its own in fuzz/seeds/.
seed_sources() {
    case "$1" in
    level) echo "$root/assets/Levels" "$root/tests/data/levels" "$root/tests/data/resources/Levels" ;;
    configuration) echo "$root/assets/game_configuration.json" "$root/tests/data/economy/game_configuration.json" ;;
    *) echo "$root/fuzz/seeds/$1" ;;
    esac
}

usage() {
    echo "usage: scripts/fuzz.sh [TARGET|all] [SECONDS] | --replay" >&2
    echo "targets: ${targets[*]}" >&2
    exit 2
}

mode="${1:-all}"
seconds="${2:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || usage
if [[ "$mode" == all || "$mode" == --replay ]]; then
    chosen=("${targets[@]}")
elif [[ " ${targets[*]} " == *" $mode "* ]]; then
    chosen=("$mode")
else
    usage
fi

# A folder configured for the fuzzers already (continuous integration's clang build is one) is
# only brought up to date.
if ! grep -qs '^TESSEL_BUILD_FUZZERS:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "fuzz: configuring $build"
    CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTESSEL_WERROR=ON -DTESSEL_BUILD_FUZZERS=ON -DTESSEL_BUILD_TESTS=OFF \
        -DTESSEL_BUILD_DESKTOP=OFF >/dev/null
fi
echo "fuzz: building in $build"
cmake --build "$build" --target fuzzers --parallel "${FUZZ_JOBS:-$(nproc)}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
if [[ "$mode" == --replay ]]; then
    for target in "${chosen[@]}"; do
        inputs=()
        for source in $(seed_sources "$target") "$root/fuzz/regressions/$target"; do
            if [[ -d "$source" ]]; then
                while IFS= read -r -d '' file; do inputs+=("$file"); done \
                    < <(find "$source" -type f ! -name '.*' -print0)
            elif [[ -f "$source" ]]; then
                inputs+=("$source")
            fi
        done
        echo "fuzz: $target: replaying ${#inputs[@]} inputs"
        if ! "$build/fuzz/fuzz_$target" -timeout=60 -rss_limit_mb=4096 "${inputs[@]}" \
            >"$build/fuzz/$target-replay.log" 2>&1; then
            tail -n 40 "$build/fuzz/$target-replay.log" >&2
            failed+=("$target")
        fi
    done
else
    for target in "${chosen[@]}"; do
        corpus="$build/fuzz/corpus/$target"
        kept="$root/fuzz/regressions/$target"
        mkdir -p "$corpus" "$kept"
        for source in $(seed_sources "$target"); do
            if [[ -d "$source" ]]; then
                cp -n "$source"/* "$corpus"/ 2>/dev/null || true
            else
                cp -n "$source" "$corpus/$(basename "$(dirname "$source")")-$(basename "$source")"
            fi
        done
        log="$build/fuzz/$target.log"
        echo "fuzz: $target for $seconds s"
        status=0
        # One finding stops the run; it is written to the regressions folder as
        # crash-, leak-, timeout- or oom- followed by its hash.
        "$build/fuzz/fuzz_$target" "$corpus" -max_total_time="$seconds" -timeout=30 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$kept/" >"$log" 2>&1 ||
            status=$?
        rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
        echo "fuzz: $target: ${runs:-?} runs, ${rate:-?} per second, $(find "$corpus" -type f | wc -l) in its corpus"
        if ((status != 0)); then
            grep -m 1 -E "ERROR|runtime error|Test unit written" "$log" >&2 || true
            tail -n 60 "$log" >&2
            failed+=("$target")
        fi
    done
fi

if ((${#failed[@]})); then
    echo "fuzz: FAILED: ${failed[*]} (the logs are in $build/fuzz/; inputs kept in fuzz/regressions/)" >&2
    exit 1
fi
echo "fuzz: nothing found"

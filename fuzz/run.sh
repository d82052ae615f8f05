#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for at most 60 seconds on the seeds in
# fuzz/corpus/ (new inputs go to a scratch directory, the seeds stay as they are). Exits
# non-zero on a crash, a leak, a timeout or a sanitizer report. The mutations start from a fixed
# seed, so a run repeats the mutations of the last one (FUZZ_SEED=0 picks a new seed).
# Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
seed="${FUZZ_SEED:-20261218}"
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENSOR_FUZZ=ON \
  -DMENSOR_BENCHMARKS=OFF > "$build.log" 2>&1 || { cat "$build.log"; exit 1; }
cmake --build "$build" -j"$(nproc)" --target fuzz_dxf_reader fuzz_scene_reader fuzz_whole_command >> "$build.log" 2>&1 \
  || { tail -50 "$build.log"; exit 1; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
status=0
for target in dxf_reader:dxf scene_reader:scene whole_command:whole; do
  name="${target%%:*}"; seeds="fuzz/corpus/${target##*:}"
  mkdir -p "$scratch/$name"
  echo "fuzz_$name: ${seconds}s on $seeds"
  if ! "$build/fuzz/fuzz_$name" -seed="$seed" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
      -artifact_prefix="$scratch/$name-" -print_final_stats=1 "$scratch/$name" "$seeds" \
      > "$scratch/$name.log" 2>&1; then
    tail -40 "$scratch/$name.log"
    mkdir -p fuzz/crashes && cp "$scratch/$name"-* fuzz/crashes/ 2>/dev/null || true
    echo "fuzz_$name: FAILED (inputs kept in fuzz/crashes/)"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$scratch/$name.log" || true
    echo "fuzz_$name: passed"
  fi
done
exit $status

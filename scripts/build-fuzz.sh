#!/usr/bin/env bash
# Builds the boundary fuzz target: the native engine sources with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/fuzz/boundary_fuzz}
mkdir -p "$(dirname "$out")"
mapfile -t sources < <(scripts/engine-sources.sh native)
clang++ -std=c++20 -O1 -g -ffp-contract=off -Iengine \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  "${sources[@]}" engine/fuzz/boundary_fuzz.cpp -o "$out"

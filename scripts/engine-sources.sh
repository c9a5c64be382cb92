#!/usr/bin/env bash
# The engine library's own files (tests, benchmarks, the fuzz target and tools are not part of
# it), as the wasm module, the fuzz target and the Makefile's dependencies take them; the
# native CMake build globs the same set by the same rules in engine/CMakeLists.txt:
#   wasm     the .cpp files of the module (no *_native.cpp)
#   native   the .cpp files of a native build (no *_wasm.cpp)
#   all      every .cpp and .h, for the builds to depend on
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
  wasm) pattern=(-name '*.cpp' -not -name '*_native.cpp') ;;
  native) pattern=(-name '*.cpp' -not -name '*_wasm.cpp') ;;
  all) pattern=(\( -name '*.cpp' -o -name '*.h' \)) ;;
  *) echo "usage: $0 wasm|native|all" >&2; exit 2 ;;
esac
find engine "${pattern[@]}" -not -name '*_test.cpp' \
  -not -path 'engine/bench/*' -not -path 'engine/fuzz/*' -not -path 'engine/tests/*' \
  -not -path 'engine/tools/*' | sort

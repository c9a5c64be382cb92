#!/usr/bin/env bash
# The C++ half of `make check`: clang-format and clang-tidy (Debian's version 14) over the
# engine and the host. clang-tidy reads the compilation databases of the given CMake build
# folders, so those must be configured first; files that passed and have not changed since are
# not checked again.
#   scripts/check-cpp.sh format              reformat the files in place
#   scripts/check-cpp.sh check BUILD_DIR...  check formatting, then tidy every file the builds compile
#   scripts/check-cpp.sh check-full BUILD_DIR...  the same, trusting no earlier pass, and records
#                                             every pass in scripts/clang-tidy-passed.txt
#
# A pass is keyed by the file's content, its path, every header of the project and .clang-tidy,
# so a recorded pass stands for exactly that code. scripts/clang-tidy-passed.txt is committed:
# a fresh clone tidies only the files whose key is not in it (those that changed since the last
# full run), which keeps clang-tidy, the slowest check, from redoing the whole tree on every run.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=$(command -v clang-format-14 || command -v clang-format)
mapfile -t sources < <(find engine host batch -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)

if [[ "${1:-}" == "format" ]]; then
  "$clang_format" -i "${sources[@]}"
  exit 0
fi
mode=${1:-}
[[ "$mode" == "check" || "$mode" == "check-full" ]] ||
  { echo "usage: $0 format | check BUILD_DIR... | check-full BUILD_DIR..." >&2; exit 2; }
shift
recorded=scripts/clang-tidy-passed.txt

status=0
if ! "$clang_format" --dry-run -Werror "${sources[@]}"; then
  echo "check: the files above are not formatted; 'make format' formats them" >&2
  status=1
fi

clang_tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
root=$PWD
# A file that passed is not checked again until it, a header of the project or .clang-tidy
# changes: the key of a pass covers all of them.
shared_key=$(cat .clang-tidy $(find engine host batch -name '*.h' 2>/dev/null | sort) | sha1sum | cut -c1-40)
tidy_one() {  # build file
  local key log
  key=$(cat "$2" <(echo "${2#"$root/"} $shared_key") | sha1sum | cut -c1-40)
  if [[ "$mode" == "check" ]]; then
    [[ -e "$1/tidy-passed/$key" ]] && return 0
    grep -qxF "$key" "$recorded" 2>/dev/null && return 0
  fi
  echo "$key" >>"$1/tidy-logs/keys"
  log="$1/tidy-logs/$(basename "$2").log"
  if "$clang_tidy" --quiet -p "$1" "$2" >"$log" 2>&1 && ! grep -q "warning:\|error:" "$log"; then
    touch "$1/tidy-passed/$key"
  else
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E "(warning|error):" -A3 | grep -v "^--$" | head -n 40
    return 1
  fi
}
export -f tidy_one
export clang_tidy shared_key mode recorded root
# A source several builds compile (the engine's, in the host and quorvel-batch) is checked once,
# in the first build that lists it.
checked=$(mktemp)
trap 'rm -f "$checked"' EXIT
for build in "$@"; do
  mkdir -p "$build/tidy-passed" "$build/tidy-logs"
  : >"$build/tidy-logs/keys"
  # Only the project's own files: generated sources in the build folder are left out.
  node -e 'for (const c of require(process.argv[1])) console.log(c.file)' \
    "$(realpath "$build")/compile_commands.json" | sort -u | grep -E "^$root/(engine|host|batch)/" |
    grep -vxFf "$checked" >"$build/tidy-logs/files" || true
  cat "$build/tidy-logs/files" >>"$checked"
  if ! xargs -P "${JOBS:-2}" -I{} bash -c 'tidy_one "$0" "$1"' "$build" {} <"$build/tidy-logs/files"; then
    echo "check: clang-tidy found the problems above in the files $build compiles" >&2
    status=1
  fi
done
if [[ "$mode" == "check-full" && $status -eq 0 ]]; then
  {
    echo "# Keys of the C++ files clang-tidy last passed in full (scripts/check-cpp.sh check-full)."
    for build in "$@"; do cat "$build/tidy-logs/keys"; done | sort -u
  } >"$recorded"
  echo "check: recorded $(($(wc -l <"$recorded") - 1)) passes in $recorded"
fi
exit $status

#!/usr/bin/env bash
# The interface half of `make check`: Prettier, ESLint (typescript-eslint and the rules of
# hooks), the type check with unused names as errors, and the dependency rules
# (dependency-cruiser with frontend/.dependency-cruiser.cjs: the layers import only downwards,
# no import cycles). Each check runs even when an earlier one failed, so one run lists everything.
#   scripts/check-frontend.sh check    report
#   scripts/check-frontend.sh format   let Prettier rewrite the files
set -uo pipefail
cd "$(dirname "$0")/../frontend"
bin=node_modules/.bin

if [[ "${1:-}" == "format" ]]; then
  # Twice: Prettier can lay out a long member chain differently once it has formatted it, and
  # the check compares with that second layout.
  "$bin/prettier" --write --log-level warn . && exec "$bin/prettier" --write --log-level warn .
fi
[[ "${1:-}" == "check" ]] || { echo "usage: $0 check | format" >&2; exit 2; }

status=0
failed() {
  echo "check: $1" >&2
  status=1
}
"$bin/prettier" --check --log-level warn . ||
  failed "Prettier would reformat the files above; 'make format' formats them"
"$bin/eslint" --max-warnings 0 . || failed "ESLint found the problems above"
"$bin/tsc" --noEmit -p tsconfig.json || failed "the type check failed"
"$bin/depcruise" --config .dependency-cruiser.cjs --output-type err . ||
  failed "the imports above break the layers or form a cycle (frontend/README.md)"
exit $status

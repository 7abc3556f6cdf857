#!/usr/bin/env bash
# scripts/bench on a copy of the tree in which the run time does not
# compile: the build's progress and the compiler's error reach the terminal,
# the script fails, and no benchmark runs.
set -uo pipefail
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
tar -C "$source" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/tree" -xf -
echo '#error this copy of the run time is broken on purpose' >>"$work/tree/runtime/values/object.h"

CMAKE_BUILD_PARALLEL_LEVEL=4 "$work/tree/scripts/bench" </dev/null >"$work/out" 2>&1
rc=$?
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
[ $rc -ne 0 ] || fail "scripts/bench succeeded with a broken build"
grep -q 'broken on purpose' "$work/out" || fail "the compiler's error was not shown"
grep -qE '^\[[0-9]+/[0-9]+\] ' "$work/out" || fail "no progress was shown"
grep -q 'DRELK' "$work/out" && fail "the benchmark ran"
if [ $failures -gt 0 ]; then
    echo "--- what scripts/bench showed:" >&2
    cat "$work/out" >&2
    exit 1
fi
echo "scripts/bench shows its build's progress and errors"

#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source the build compiles: the libraries,
# the tools, the tests, the benchmarks and the fuzz targets. Prints each finding once (a
# header's finding is reported by every file that includes it) and their count; exits 1 when
# there are any.
# Usage: scripts/lint.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?usage: lint.sh BUILD_DIR [JOBS]}
jobs=${2:-6}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# clang's own compile commands, so that every flag is one clang-tidy knows.
if [[ ! -f "$build/compile_commands.json" ]]; then
  CC=clang CXX=clang++ cmake -G Ninja -S . -B "$build" -Wno-dev -DCMAKE_BUILD_TYPE=Debug -DORVANE_BENCH=ON -DORVANE_FUZZ=ON >/dev/null
fi
log="$build/lint.log"
# run-clang-tidy exits non-zero whenever a file has findings; the count below decides.
run-clang-tidy -p "$build" -j "$jobs" -quiet "^$root/(platform|seqlib|pcmlib|animlib|imglib|tools|tests|bench|fuzz|resources)/" \
  2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log" || true
if grep -qE "error: .*\[clang-diagnostic-error\]" "$log"; then
  grep -E "error: .*\[clang-diagnostic-error\]" "$log" | sort -u >&2
  echo "lint: clang-tidy could not compile some files (see $log)" >&2
  exit 2
fi
findings=$(grep -E '^/.*: warning: .*\[[a-z0-9.,-]+\]$' "$log" | sed "s|^$root/||" | sort -u)
if [[ -z "$findings" ]]; then
  echo "lint: no findings"
  exit 0
fi
echo "$findings"
echo
echo "lint: $(wc -l <<<"$findings") findings; by check:"
sed -E 's/.*\[([a-z0-9.,-]+)\]$/\1/' <<<"$findings" | sort | uniq -c | sort -rn
exit 1

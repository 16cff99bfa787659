#!/bin/sh
# Runs the same programs under psi (a Release build) and under TinyScheme in
# one run and prints the time of each and the ratio psi / TinyScheme (below
# 1 means psi is faster).
#
#   bench/psi_vs_tinyscheme.sh [build-folder]
#
# The build folder (default build-release) is configured and built here
# when it holds no psi yet.  TinyScheme is the Debian package `tinyscheme`
# (scripts/install-deps).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}
programs="fib tak strings sort"

if [ ! -x "$build/bin/psi" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF >/dev/null
  cmake --build "$build" -j4 --target psi_tool >/dev/null
fi
command -v tinyscheme >/dev/null || { echo "tinyscheme is not installed (scripts/install-deps)"; exit 2; }
export PSILIB="$root/data/scripts/psilib.scm"

now() { date +%s.%N; }

# Runs one interpreter on one program; prints the seconds, keeps the output.
timed() {
  start=$(now)
  "$@" >"$out" 2>&1 || true
  end=$(now)
  awk "BEGIN { print $end - $start }"
}

out=$(mktemp)
status=0
printf "%-10s %10s %12s %8s\n" program psi tinyscheme ratio
for p in $programs; do
  file="$root/bench/scheme/$p.scm"
  t_psi=$(timed "$build/bin/psi" "$file")
  psi_out=$(cat "$out")
  t_ts=$(timed tinyscheme "$file")
  ts_out=$(cat "$out")
  ratio=$(awk "BEGIN { print $t_psi / $t_ts }")
  printf "%-10s %9.3fs %11.3fs %8.3f\n" "$p" "$t_psi" "$t_ts" "$ratio"
  if [ "$psi_out" != "$ts_out" ]; then
    echo "  outputs differ: psi [$psi_out] tinyscheme [$ts_out]"
    status=1
  fi
done
rm -f "$out"
exit $status

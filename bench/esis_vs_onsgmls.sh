#!/bin/sh
# Times esis against the reference parser (onsgmls, Debian opensp) on the
# same generated HTML 3.2 document of more than 5 MB (headings, paragraphs
# with inline markup and entities, lists, tables, preformatted text,
# omitted end tags) and prints the best of RUNS runs of each and their
# ratio (goal: esis at least twice as fast, i.e. a ratio of at most 0.50).
#
#   bench/esis_vs_onsgmls.sh [BUILD] [RUNS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new (cmake
# -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF) and its esis is brought up
# to date with the sources.  A debug or sanitizer build is refused: its
# times say nothing.  RUNS defaults to 11: on a shared machine single runs
# vary by a third, and the shortest of more runs is nearer each program's
# own time.
# Both parsers read the same files and write to /dev/null; both outputs
# are also compared once, so that the times are for the same work.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-11}
html=/usr/share/sgml/html/dtd
command -v onsgmls >/dev/null 2>&1 || { echo "onsgmls not installed"; exit 77; }
[ -f "$html/html-3.2.dtd" ] || { echo "HTML 3.2 DTD not installed"; exit 77; }
. "$root/bench/timing_common.sh"
release_build "$root" "$build" "esis catalog-to-map"
esis=$(realpath "$build/bin/esis")
tomap=$(realpath "$build/bin/catalog-to-map")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$tomap" /etc/sgml/catalog > "$work/map"
doc="$work/big.html"
generate_page '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2 Final//EN">' 16000 '' > "$doc"
size=$(wc -c < "$doc")
cd "$html" || exit 1
run_esis() { "$esis" -d "$html/html-3.2.decl" -m "$work/map" "$doc"; }
run_onsgmls() { onsgmls -c /etc/sgml/catalog "$html/html-3.2.decl" "$doc"; }

run_esis > "$work/esis.out" 2>&1
run_onsgmls > "$work/onsgmls.out" 2>&1
cmp -s "$work/esis.out" "$work/onsgmls.out" || echo "warning: the outputs differ"

times=$(in_turns "$runs" run_esis run_onsgmls)
e=${times% *}
o=${times#* }
awk -v s="$size" -v e="$e" -v o="$o" -v n="$runs" 'BEGIN {
  printf "document: %d bytes, best of %d runs\nesis:     %.3f s\nonsgmls:  %.3f s\nratio esis/onsgmls: %.2f (goal <= 0.50)\n", s, n, e, o, e / o
}'

#!/bin/sh
# Times the headless import-and-export road (roundtrip: the HTML loader
# builds the tree, the writer writes it with the product's export settings)
# against the bare parse of the same page by esis, on a generated HTML 4.01
# page of more than 5 MB (headings, paragraphs with inline markup and
# entities, lists, tables, preformatted text, omitted end tags), and prints
# the best of RUNS runs of each and their ratio (goal: at most 2).
#
#   bench/roundtrip_vs_esis.sh [BUILD] [RUNS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new (cmake
# -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF) and its programs and HTML
# rules are brought up to date with the sources.  A debug or
# sanitizer build is refused: its times say nothing.
# RUNS defaults to 11 (single runs vary by a third on a shared machine; the
# shortest of more runs is nearer each program's own time).
# esis parses under the product's HTML rules source (qvapp4.dtd with
# qvapp4.dcl, the W3C identifiers mapped by validate.map); roundtrip reads
# the compiled rules qvapp4.qvr.  Both must accept the page.  The two run
# in turns and the best time of each counts.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-11}
. "$root/bench/timing_common.sh"
release_build "$root" "$build" "esis roundtrip html_rules"
bin=$(realpath "$build/bin")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
doc="$work/big.html"
generate_page '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">' 15000 'caf&eacute; ' > "$doc"
size=$(wc -c < "$doc")
cd "$bin" || exit 1
run_esis() { ./esis -d qvapp4.dcl -m validate.map "$doc"; }
run_roundtrip() { ./roundtrip "$doc" "$work/out.html"; }

run_esis > /dev/null 2> "$work/esis.err" || { echo "esis rejects the page:"; head "$work/esis.err"; exit 1; }
[ -s "$work/esis.err" ] && { echo "warning: esis reports:"; head -3 "$work/esis.err"; }
run_roundtrip 2> "$work/roundtrip.err" || { echo "roundtrip fails:"; head "$work/roundtrip.err"; exit 1; }

times=$(in_turns "$runs" run_esis run_roundtrip)
e=${times% *}
r=${times#* }
out=$(wc -c < "$work/out.html")
awk -v s="$size" -v o="$out" -v e="$e" -v r="$r" -v n="$runs" 'BEGIN {
  printf "page: %d bytes (export %d bytes), best of %d runs\nesis parse:          %.3f s\nroundtrip (import+export): %.3f s\nratio roundtrip/esis: %.2f (goal <= 2)\n", s, o, n, e, r, r / e
}'

#!/bin/sh
# Times importing a large page into a document window (qvapp4 -q PAGE: the
# program starts in batch mode, the import command parses the page with
# the HTML loader, makes the HTML window, gives it the display options,
# builds every node's format value, validates the document and turns rules
# checking on, then the program shuts down) against the headless import of
# the same page (roundtrip: the HTML loader builds the tree, the writer
# writes it back), and prints the best of RUNS runs of each and their ratio.
#
#   bench/import_window_vs_roundtrip.sh [BUILD] [RUNS] [SECTIONS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new and its programs, HTML
# rules and display options are brought up to date with the sources.
# RUNS defaults to 7; SECTIONS (default 5000, about 2 MB) sizes the
# generated HTML 4.01 page (headings, paragraphs with inline markup and
# entities, lists, tables, preformatted text, omitted end tags).  The two
# run in turns and the best time of each counts; the program's own
# start-up and shut-down (interpreter, script libraries, settings) are
# part of its time.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-7}
sections=${3:-5000}
. "$root/bench/timing_common.sh"
release_build "$root" "$build" "qvapp4 roundtrip html_rules html_styles"
bin=$(realpath "$build/bin")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
doc="$work/big.html"
generate_page '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">' "$sections" 'caf&eacute; ' > "$doc"
size=$(wc -c < "$doc")
# The program's settings: its rules and display options beside it, no
# user configuration of the person running the benchmark.
cat > "$work/qvapp4.ini" <<INI
scmlib_dir = $root/data/scripts
extid_map = $root/data/rules/extid.map
rules_path = $bin
styles_path = $bin
INI
export XDG_CONFIG_HOME="$work"
unset DISPLAY
cd "$bin" || exit 1
run_window() { ./qvapp4 -q -nvdir "$work" -nvconfig "$work/qvapp4.ini" "$doc"; }
run_roundtrip() { ./roundtrip "$doc" "$work/out.html"; }

run_window 2> "$work/window.err" || { echo "qvapp4 -q fails:"; head "$work/window.err"; exit 1; }
run_roundtrip 2> "$work/roundtrip.err" || { echo "roundtrip fails:"; head "$work/roundtrip.err"; exit 1; }

times=$(in_turns "$runs" run_window run_roundtrip)
w=${times% *}
r=${times#* }
awk -v s="$size" -v w="$w" -v r="$r" -v n="$runs" 'BEGIN {
  printf "page: %d bytes, best of %d runs\nimport into a window (qvapp4 -q): %.3f s\nheadless import (roundtrip):     %.3f s\nratio window/roundtrip: %.2f\n", s, n, w, r, w / r
}'

#!/bin/sh
# Times a keystroke of an open typing run: a run of 2,000 characters typed
# through editcmd at the start of a generated page of more than 5 MB
# against the same run on a page of about 5 KB, and prints the time per
# keystroke on each and their ratio (goal: at most 2, since a keystroke in
# an open run does no work that grows with the document).
#
#   bench/typing_ratio.sh [BUILD] [RUNS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new and editcmd, the HTML
# rules and display options are brought up to date with the sources.
# RUNS defaults to 5.  editcmd's clock line gives the time spent in the
# key lines and in ending their runs, so that neither the import of the
# page nor the noise of a shared machine around it counts; the best time
# of the RUNS runs of each page is taken.  ROUNDS runs (default 10) are
# typed one after the other in one editcmd, each ended by a line that is
# not a key (as a click ends a run).  (Undo is left out: the window
# validates the whole page after an undo.)
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-5}
rounds=${ROUNDS:-10}
. "$root/bench/timing_common.sh"
release_build "$root" "$build" "editcmd html_rules html_styles"
bin=$(realpath "$build/bin")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
doctype='<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">'
generate_page "$doctype" 15000 'caf&eacute; ' > "$work/big.html"
generate_page "$doctype" 12 'caf&eacute; ' > "$work/small.html"
keys=2000
# The caret before the first paragraph's text, then the runs in one line
# each.
awk -v n="$keys" -v r="$rounds" 'BEGIN {
  line = ""
  for (i = 0; i < n; i++) line = line ((i % 7 == 6) ? " " : substr("typing", i % 7 + 1, 1))
  print "caret Paragraph 0"
  for (j = 0; j < r; j++) { print "key " line; print "log" }
  print "clock"
}' > "$work/type.script"

cd "$bin" || exit 1
# best PAGE: the shortest typing time of RUNS runs on the page, in us.
best() {
  b_best=""
  b_i=0
  while [ "$b_i" -lt "$runs" ]; do
    ./editcmd "$work/$1.html" "$work/type.script" > "$work/$1.out" 2>&1 ||
      { echo "editcmd fails on the $1 page:" >&2; head -5 "$work/$1.out" >&2; exit 1; }
    b_t=$(awk '$1 == "typing" { print $2 }' "$work/$1.out")
    [ -n "$b_t" ] || { echo "editcmd printed no typing time" >&2; exit 1; }
    b_best=$(awk -v a="$b_t" -v b="$b_best" 'BEGIN { print (b == "" || a < b) ? a : b }')
    b_i=$((b_i + 1))
  done
  echo "$b_best"
}
big=$(best big) || exit 1
small=$(best small) || exit 1
awk -v b="$big" -v s="$small" -v k="$keys" -v r="$rounds" -v n="$runs" \
    -v bs="$(wc -c < "$work/big.html")" -v ss="$(wc -c < "$work/small.html")" 'BEGIN {
  kb = b / (k * r); ks = s / (k * r)
  if (ks <= 0) ks = 1e-3
  printf "%d runs of %d characters at the start of the page, best of %d runs\n", r, k, n
  printf "page of %d bytes: %.3f us per keystroke (typing %.1f ms)\n", bs, kb, b / 1000
  printf "page of %d bytes: %.3f us per keystroke (typing %.1f ms)\n", ss, ks, s / 1000
  printf "ratio big/small: %.2f (goal <= 2)\n", kb / ks
}'

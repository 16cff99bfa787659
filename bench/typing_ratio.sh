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
# RUNS defaults to 5.  Each page is opened twice in turns, once with the
# typing and once without; the difference of the best times of the two is
# the time of the keystrokes, so that importing the page does not count.
# ROUNDS runs (default 10) are typed one after the other in one editcmd,
# each ended by a line that is not a key (as a click ends a run), so that
# the typing outweighs the noise of the import on a shared machine; the
# end of each run counts with its 2,000 keystrokes.  (Undo is left out:
# the window validates the whole page after an undo.)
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
# The caret before the first paragraph's text, then the run in one line.
printf 'caret Paragraph 0\n' > "$work/open.script"
awk -v n="$keys" -v r="$rounds" 'BEGIN {
  line = ""
  for (i = 0; i < n; i++) line = line ((i % 7 == 6) ? " " : substr("typing", i % 7 + 1, 1))
  print "caret Paragraph 0"
  for (j = 0; j < r; j++) { print "key " line; print "log" }
}' > "$work/type.script"

cd "$bin" || exit 1
check() {
  ./editcmd "$work/$1.html" "$work/type.script" > "$work/$1.out" 2>&1 ||
    { echo "editcmd fails on the $1 page:"; head -5 "$work/$1.out"; exit 1; }
}
check big
check small
open_big() { ./editcmd "$work/big.html" "$work/open.script"; }
type_big() { ./editcmd "$work/big.html" "$work/type.script"; }
open_small() { ./editcmd "$work/small.html" "$work/open.script"; }
type_small() { ./editcmd "$work/small.html" "$work/type.script"; }

big=$(in_turns "$runs" open_big type_big)
small=$(in_turns "$runs" open_small type_small)
awk -v b="$big" -v s="$small" -v k="$keys" -v r="$rounds" -v n="$runs" \
    -v bs="$(wc -c < "$work/big.html")" -v ss="$(wc -c < "$work/small.html")" 'BEGIN {
  split(b, bb, " "); split(s, sb, " ")
  kb = (bb[2] - bb[1]) / (k * r) * 1e6; ks = (sb[2] - sb[1]) / (k * r) * 1e6
  if (ks <= 0) ks = 1e-3
  printf "%d runs of %d characters at the start of the page, best of %d runs\n", r, k, n
  printf "page of %d bytes: %.2f us per keystroke (open %.3f s, typed %.3f s)\n", bs, kb, bb[1], bb[2]
  printf "page of %d bytes: %.2f us per keystroke (open %.3f s, typed %.3f s)\n", ss, ks, sb[1], sb[2]
  printf "ratio big/small: %.2f (goal <= 2)\n", kb / ks
}'

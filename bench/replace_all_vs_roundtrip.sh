#!/bin/sh
# Times replace-all over a large page: editcmd imports the page, replaces
# every "text" (about one match every 200 bytes) with "word" in one
# replace-all and writes the page, against roundtrip importing and writing
# the same page.  Prints the best of RUNS runs of each and their ratio
# (goal: at most 3), the ratio of the replace-all times of a page twice as
# large to this one (goal: at most 2.2, the walk stays linear), and the
# time of a find for a word the page does not hold (the editcmd run with
# the find less the run without it).
#
#   bench/replace_all_vs_roundtrip.sh [BUILD] [RUNS] [SECTIONS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new and its programs and
# HTML rules are brought up to date with the sources.  RUNS defaults to 5;
# SECTIONS (default 2500, about 1 MB) sizes the generated HTML 4.01 page.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-5}
sections=${3:-2500}
. "$root/bench/timing_common.sh"
release_build "$root" "$build" "editcmd roundtrip html_rules html_styles"
bin=$(realpath "$build/bin")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
doctype='<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">'
generate_page "$doctype" "$sections" '' > "$work/one.html"
generate_page "$doctype" $((sections * 2)) '' > "$work/two.html"
size=$(wc -c < "$work/one.html")
matches=$(grep -o text "$work/one.html" | wc -l)
printf '(replace-all "word" text "text" ((wrap on)))\nwrite\n' > "$work/replace.script"
printf 'write\n' > "$work/write.script"
printf '(find text "zebra")\nwrite\n' > "$work/find.script"
export XDG_CONFIG_HOME="$work"
unset DISPLAY
export QT_QPA_PLATFORM=offscreen
cd "$bin" || exit 1
page=one.html
run_replace() { ./editcmd "$work/$page" "$work/replace.script"; }
run_write() { ./editcmd "$work/$page" "$work/write.script"; }
run_find() { ./editcmd "$work/$page" "$work/find.script"; }
run_roundtrip() { ./roundtrip "$work/$page" "$work/out.html"; }

run_replace > "$work/replaced.html" 2> "$work/replace.err" || { echo "editcmd fails:"; head "$work/replace.err"; exit 1; }
grep -q text "$work/replaced.html" && { echo "replace-all left a match"; exit 1; }
run_roundtrip 2> "$work/roundtrip.err" || { echo "roundtrip fails:"; head "$work/roundtrip.err"; exit 1; }

times=$(in_turns "$runs" run_replace run_roundtrip)
replace=${times% *}
roundtrip=${times#* }
times=$(in_turns "$runs" run_find run_write)
find=${times% *}
write=${times#* }
page=two.html
times=$(in_turns "$runs" run_replace run_roundtrip)
replace2=${times% *}
awk -v s="$size" -v m="$matches" -v n="$runs" -v a="$replace" -v r="$roundtrip" -v a2="$replace2" \
    -v f="$find" -v w="$write" 'BEGIN {
  printf "page: %d bytes, %d matches, best of %d runs\n", s, m, n
  printf "import, replace-all, write (editcmd): %.3f s\nimport, write (roundtrip):            %.3f s\n", a, r
  printf "ratio replace-all/roundtrip: %.2f (goal at most 3)\n", a / r
  printf "ratio of the page twice as large: %.2f (goal at most 2.2)\n", a2 / a
  f = f - w; if (f < 0) f = 0
  printf "find of an absent word: %.3f s\n", f
}'

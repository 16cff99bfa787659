#!/bin/sh
# check_layout.sh LAYOUT FIXTURES golden|sgml|refusals
# golden: the dumps of the fixtures' page and table page at 600 and 300
# pixels and of the source file must equal the golden files beside them; with QV_WRITE_GOLDEN
# set, the golden files are rewritten first.
# sgml: the memo document type's rules and display options are built with
# the tools beside LAYOUT, and the memo's dumps at two widths must equal
# their golden files.
# refusals: a missing file and a bad option exit 2 with one line on the
# error output and nothing on the standard output.
set -eu
tool=$1 dir=$2 part=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

check() {
  golden=$1
  shift
  "$tool" "$@" > "$tmp/got"
  if [ -n "${QV_WRITE_GOLDEN:-}" ]; then
    cp "$tmp/got" "$dir/$golden"
  fi
  diff "$dir/$golden" "$tmp/got"
}
if [ "$part" = golden ]; then
  check page-600.layout "$dir/page.html"
  check page-300.layout --width 300 --height 400 "$dir/page.html"
  check table-600.layout "$dir/table.html"
  check table-300.layout --width 300 --height 600 "$dir/table.html"
  check source.layout --source "$dir/source.txt"
  echo "layout dumps: ok"
  exit 0
fi

if [ "$part" = sgml ]; then
  bin=$(dirname "$tool")
  # The rules are found through the map; the styles script beside them.
  echo '"^-//Quorvel Test//DTD Layout Memo//EN$" ~ memo.qvr' > "$tmp/extid.map"
  cp "$bin/psilib.scm" "$tmp/"
  "$bin/buildrules" -o "$tmp/memo.qvr" -d "$bin/qvapp4.dcl" --public "-//Quorvel Test//DTD Layout Memo//EN" \
    --system "$dir/memo.dtd" memo > "$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
  "$bin/buildstyles" -r "$tmp/memo.qvr" -o "$tmp/memo.stl" "$dir/memo.asf" > "$tmp/log" 2>&1 ||
    { cat "$tmp/log"; exit 1; }
  printf 'extid_map = %s\nrules_path = %s\nstyles_path = %s\n' "$tmp/extid.map" "$tmp" "$tmp" > "$tmp/memo.rc"
  check memo-600.layout -c "$tmp/memo.rc" "$dir/memo.sgml"
  check memo-300.layout -c "$tmp/memo.rc" --width 300 --height 400 "$dir/memo.sgml"
  echo "layout dumps of the memo: ok"
  exit 0
fi

refused() {
  status=0
  "$tool" "$@" > "$tmp/out" 2> "$tmp/err" || status=$?
  [ "$status" -eq 2 ] && [ ! -s "$tmp/out" ] && [ "$(wc -l < "$tmp/err")" -eq 1 ]
}
refused "$tmp/missing.html"
refused --source "$tmp/missing.txt"
refused --width 0 "$dir/page.html"
refused --bogus "$dir/page.html"
refused -c "$tmp/missing.rc" "$dir/page.html"
echo "layout refusals: ok"

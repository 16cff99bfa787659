#!/bin/sh
# check_layout.sh LAYOUT FIXTURES golden|refusals
# golden: the dumps of the fixtures' page at 600 and 300 pixels and of the
# source file must equal the golden files beside them; with QV_WRITE_GOLDEN
# set, the golden files are rewritten first.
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
  check source.layout --source "$dir/source.txt"
  echo "layout dumps: ok"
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
echo "layout refusals: ok"

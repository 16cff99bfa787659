#!/bin/sh
# check_buildstyles.sh BUILDSTYLES RULES GOLDEN
# With QV_WRITE_GOLDEN set, the golden file is rewritten first.
set -eu
tool=$1 rules=$2 golden=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$tool" -r "$rules" -o "$tmp/qvapp4.stl"
"$tool" -r "$rules" --text "$tmp/qvapp4.stl" > "$tmp/qvapp4.asf"
if [ -n "${QV_WRITE_GOLDEN:-}" ]; then
  sed 's|\(File Name: *\).*\r$|\1qvapp4.qvr\r|' "$tmp/qvapp4.asf" > "$golden"
fi
grep -v "File Name:" "$tmp/qvapp4.asf" > "$tmp/got"
grep -v "File Name:" "$golden" > "$tmp/want"
cmp "$tmp/got" "$tmp/want"

# Failures: a file that is no display options file, missing rules, and a
# bad command line.
if "$tool" -r "$rules" --text "$rules" > /dev/null 2> "$tmp/err"; then
  echo "a rules file was printed as display options" >&2; exit 1
fi
test -s "$tmp/err"
status=0
"$tool" -r "$tmp/missing.qvr" -o "$tmp/x.stl" 2> "$tmp/err" || status=$?
[ "$status" -eq 1 ] && test -s "$tmp/err" && [ ! -e "$tmp/x.stl" ]
status=0
"$tool" -r "$rules" 2> /dev/null || status=$?
[ "$status" -eq 2 ]
echo "buildstyles: ok"

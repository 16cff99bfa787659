#!/bin/sh
# check_formats.sh BUILDSTYLES OPTIONS.stl PAGE.html GOLDEN
# The format listing of the page under the display options must equal the
# golden file; with QV_WRITE_GOLDEN set, the golden file is rewritten
# first.  A page that cannot be read exits 1 with a report.
set -eu
tool=$1 options=$2 page=$3 golden=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$tool" --formats "$options" "$page" > "$tmp/got"
if [ -n "${QV_WRITE_GOLDEN:-}" ]; then
  cp "$tmp/got" "$golden"
fi
diff "$golden" "$tmp/got"

status=0
"$tool" --formats "$options" "$tmp/missing.html" > /dev/null 2> "$tmp/err" || status=$?
[ "$status" -eq 1 ] && test -s "$tmp/err"
echo "buildstyles --formats: ok"

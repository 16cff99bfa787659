#!/bin/sh
# validate_html401.sh BIN FIXTURES
# The HTML 4.01 pages of FIXTURES validate with esis under the product's
# own HTML rules: qvapp4.dtd with qvapp4.dcl, the W3C identifiers mapped
# to it by validate.map, all read from BIN where the build puts them next
# to esis.  A page passes when esis exits 0 and reports nothing.  A few
# small pages follow: one that omits the end tag of HEAD (complete with its
# TITLE) must pass, and so must references to characters past code page
# 1252; these must fail, to keep the check honest: a reference to a number
# the document character set leaves unused (error 61), a control character
# in the text other than tab and the line ends (a non-SGML character,
# error 61 too) and an undeclared element.  A page's body may hold escapes
# (printf %b): "\0001" is the character 1.
bin=$(realpath "$1") fixtures=$(realpath "$2")
[ -x "$bin/esis" ] || { echo "esis not built"; exit 77; }
for f in qvapp4.dtd qvapp4.dcl validate.map; do
  [ -f "$bin/$f" ] || { echo "missing $bin/$f"; exit 1; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$bin" || exit 1

failed=0
count=0
for page in "$fixtures"/*.html; do
  count=$((count + 1))
  if ./esis -d qvapp4.dcl -m validate.map "$page" > "$work/out" 2> "$work/err" && [ ! -s "$work/err" ]; then
    echo "ok   $(basename "$page")"
  else
    echo "FAIL $(basename "$page")"; cat "$work/err"; failed=1
  fi
done
[ "$count" -gt 0 ] || { echo "FAIL no pages in $fixtures"; exit 1; }

doctype='<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">'
# name|page after the DOCTYPE|"valid", or what standard error must hold
while IFS='|' read -r name body expect; do
  printf '%s\n%b\n' "$doctype" "$body" > "$work/$name.html"
  ./esis -d qvapp4.dcl -m validate.map "$work/$name.html" > "$work/out" 2> "$work/err"
  status=$?
  if [ "$expect" = valid ]; then
    if [ $status -eq 0 ] && [ ! -s "$work/err" ]; then
      echo "ok   $name"
    else
      echo "FAIL $name: rejected"; cat "$work/err"; failed=1
    fi
  elif [ $status -eq 0 ]; then
    echo "FAIL $name: accepted"; failed=1
  elif ! grep -q -- "$expect" "$work/err"; then
    echo "FAIL $name: no \"$expect\""; cat "$work/err"; failed=1
  else
    echo "ok   $name (rejected)"
  fi
done <<'CASES'
head-end-omitted|<TITLE>t</TITLE><BODY><P>&#8364;&#8482;|valid
wide-character|<TITLE>t</TITLE><BODY><P>&#8364; and &#9786; <IMG SRC="a" ALT="&#9474;">|valid
no-character|<TITLE>t</TITLE><BODY><P>&#55296; is a surrogate|E 61:
nul-character|<TITLE>t</TITLE><BODY><P>\0000Zed</P>|E 61:
control-character|<TITLE>t</TITLE><BODY><P>a\0001b</P><P>c</P>|E 61:
delete-character|<TITLE>t</TITLE><BODY><PRE>a\0177b</PRE>|E 61:
tab-and-line-ends|<TITLE>t</TITLE><BODY><PRE>a\tb\r\nc\nd</PRE>|valid
undeclared-element|<TITLE>t</TITLE><BODY><P><BLINKER>x</BLINKER>|E 
CASES
exit $failed

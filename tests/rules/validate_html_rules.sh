#!/bin/sh
# Validates the HTML rules source (data/rules) with OpenSP's onsgmls:
#  - every page of tests/fixtures/html401 and tests/rules/valid parses
#    without a message under qvapp4.dtd (data/rules/catalog maps the W3C
#    identifiers to it);
#  - every page of tests/rules/invalid is rejected, so a catalog that
#    silently stops mapping cannot pass;
#  - the html401 fixtures are also valid under the W3C DTDs of
#    w3c-sgml-lib, so they are plain HTML 4.01 (skipped without it);
#  - the extension-set declarations read from the parsed pages name keys
#    listed on HTML, known kinds and attributes the element declares;
#  - extid.map has the form both of its readers accept and maps every HTML
#    identifier of the catalog to qvapp4.qvr.
# Usage: validate_html_rules.sh SOURCE_DIR.  Exit 77 (skip) without onsgmls.

src=${1:-$(dirname "$0")/../..}
if ! command -v onsgmls >/dev/null 2>&1; then
  echo "onsgmls not found (Debian package opensp): skipping"
  exit 77
fi

catalog="$src/data/rules/catalog"
w3c_catalog=/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Parses $2 with catalog $1; passes when onsgmls exits 0 and says nothing.
valid_under() {
  if ! onsgmls -c "$1" -s "$2" >"$work/out" 2>&1 || [ -s "$work/out" ]; then
    fail "$2 is not valid under $1"
    cat "$work/out"
  fi
}

# The DTD alone, with every warning on, through its own public identifier.
printf '%s\n' '<!DOCTYPE HTML PUBLIC "-//Quorvel//DTD HTML 4.01 qvapp4//EN">' \
  '<TITLE>t</TITLE><BODY><P>&eacute;&Alpha;&euro;</BODY>' >"$work/dtd.html"
if ! onsgmls -c "$catalog" -s -wall "$work/dtd.html" >"$work/out" 2>&1 ||
   [ -s "$work/out" ]; then
  fail "qvapp4.dtd does not parse cleanly"
  cat "$work/out"
fi

set -- "$src"/tests/fixtures/html401/*.html
[ -e "$1" ] || fail "no fixtures in $src/tests/fixtures/html401"
for page in "$@" "$src"/tests/rules/valid/*.html; do
  valid_under "$catalog" "$page"
done

if [ -r "$w3c_catalog" ]; then
  for page in "$@"; do
    valid_under "$w3c_catalog" "$page"
  done
else
  echo "w3c-sgml-lib not installed: fixtures not compared with the W3C DTDs"
fi

for page in "$src"/tests/rules/invalid/*.html; do
  if onsgmls -c "$catalog" -s "$page" >/dev/null 2>&1; then
    fail "$page is accepted but must be rejected"
  fi
done

# Extension sets: read the ESIS of every valid page.  An attribute record
# is "A<name> <type> <value>"; the element's "(<name>" line follows them.
for page in "$@" "$src"/tests/rules/valid/*.html; do
  onsgmls -c "$catalog" "$page" 2>/dev/null
done | awk '
  function fail(msg) { if (!(msg in said)) print "FAIL: " msg; said[msg] = 1; bad = 1 }
  function sets(value, kind,    n, tok, i) {
    n = split(value, tok, "\047")
    # Tokens: "", key, sep, name, sep, key, ..., name, "".
    if ((n - 1) % 4 != 0 || n < 5) fail(kind " is not key/name pairs: " value)
    for (i = 2; i < n; i += 4) keys[tok[i]] = 1
  }
  /^A/ {
    name = substr($1, 2); type = $2
    value = $0; sub(/^A[^ ]* [^ ]* ?/, "", value)
    count++; attr[count] = name; val[count] = value; declared[name] = 1
    if (name == "HTML-EXTENSION-TYPES" || name == "BASE-TYPES") sets(value, name)
    next
  }
  /^\(/ {
    element = substr($0, 2)
    for (i = 1; i <= count; i++) {
      n = split(attr[i], part, "-")
      kind = part[n]; sub(/\..*/, "", kind); key = attr[i]; sub(/-[^-]*$/, "", key)
      if (kind != "ELEMENT" && kind != "ATTRIBUTE" && kind != "ATTRVAL") continue
      if (element == "HTML") continue
      if (!(key in pending)) pending[key] = element
      if (kind == "ELEMENT") continue
      m = split(val[i], item, ";")
      for (j = 1; j <= m; j++) {
        a = item[j]
        if (kind == "ATTRVAL") {
          if (a !~ /^[^:]+:.+$/) { fail(element " " attr[i] ": bad pair \"" a "\""); continue }
          sub(/:.*/, "", a)
        }
        if (!(a in declared)) fail(element " " attr[i] ": " a " is not an attribute of " element)
      }
    }
    count = 0; delete declared; seen++
    next
  }
  END {
    if (!seen) fail("no element parsed")
    for (k in pending) if (!(k in keys)) fail("set key " k " (on " pending[k] ") is not listed on HTML")
    exit bad
  }' || failures=$((failures + 1))

# extid.map: three columns a line, quoted or bare, nothing after the third
# (the parser library's reader allows no trailing comment); every HTML
# public identifier of the catalog, with or without a system identifier,
# and a document without identifiers, map to qvapp4.qvr.  The patterns use
# only what POSIX EREs share with the map's regular expressions; matching
# is whole and ignores case.
awk '
  function fail(msg) { print "FAIL: extid.map: " msg; bad = 1 }
  function column(    c, q, v) {
    sub(/^[ \t]+/, "", line)
    c = substr(line, 1, 1)
    if (c == "\"" || c == "\047") {
      q = index(substr(line, 2), c)
      if (!q) { fail("line " NR ": unclosed quote"); return "" }
      v = substr(line, 2, q - 1); line = substr(line, q + 2); return v
    }
    if (!match(line, /^[^ \t]+/)) return ""
    v = substr(line, 1, RLENGTH); line = substr(line, RLENGTH + 1); return v
  }
  function matches(pattern, id) {
    if (pattern == "~") return id == ""
    return id != "" && tolower(id) ~ ("^(" tolower(pattern) ")$")
  }
  function mapped(pub, sys,    i) {
    for (i = 1; i <= n; i++)
      if (matches(pp[i], pub) && matches(sp[i], sys)) return res[i]
    return "(none)"
  }
  FNR == NR {
    line = $0
    if (line ~ /^[ \t]*(#|$)/) next
    if (line ~ /[ \t]$/) fail("line " NR ": trailing blank")
    n++; pp[n] = column(); sp[n] = column(); res[n] = column()
    if (pp[n] == "" || sp[n] == "" || res[n] == "") fail("line " NR ": fewer than three columns")
    if (line != "") fail("line " NR ": text after the third column")
    next
  }
  /^PUBLIC .*"qvapp4\.dtd"$/ && /DTD HTML/ {
    split($0, q, "\""); id = q[2]; ids++
    if (mapped(id, "") != "qvapp4.qvr") fail(id " without a system identifier")
    if (mapped(id, "http://www.w3.org/TR/html4/loose.dtd") != "qvapp4.qvr")
      fail(id " with a system identifier")
  }
  END {
    if (mapped("", "") != "qvapp4.qvr") fail("a document without a DOCTYPE")
    if (ids < 10) fail("only " ids " identifiers in the catalog")
    exit bad
  }' "$src/data/rules/extid.map" "$catalog" || failures=$((failures + 1))

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "HTML rules: all checks passed"

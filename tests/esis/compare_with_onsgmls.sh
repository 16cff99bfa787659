#!/bin/sh
# compare_with_onsgmls.sh ESIS CATALOG_TO_MAP FIXTURES KNOWN_DIFFERENCES
# Valid fixtures: both parsers accept them and print the same ESIS, apart
# from lines listed in KNOWN_DIFFERENCES ("fixture|diff line|reason").
# Invalid fixtures: both report an error.  Each parse runs in the folder of
# its DTD, where relative system identifiers of the DTD's own modules are
# found.  A declaration "-" means the fixture carries its own.
esis=$(realpath "$1") tomap=$(realpath "$2") fixtures=$(realpath "$3") known=$(realpath "$4")
catalog=/etc/sgml/catalog
html=/usr/share/sgml/html/dtd
docbook=/usr/share/sgml/docbook/dtd/4.5
command -v onsgmls >/dev/null 2>&1 || { echo "onsgmls not installed"; exit 77; }
[ -x "$esis" ] || { echo "esis not built"; exit 77; }
for f in "$catalog" "$html/html-3.2.dtd" "$html/html.dtd" "$html/4.01/strict.dtd" "$docbook/docbook.dtd"; do
  [ -f "$f" ] || { echo "missing $f"; exit 77; }
done
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$tomap" "$catalog" > "$work/map" || exit 1
# A page large enough that esis maps it rather than reading it.
awk 'BEGIN {
  print "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">"
  print "<title>Generated</title>"
  for (i = 0; i < 800; i++)
    printf "<h2>Section %d</h2>\n<p>Text with <b>bold</b> &amp; <a href=\"x%d.html\">a link</a>.\n<ul><li>one<li>two</ul>\n", i, i
}' > "$work/generated_html32.html"

# The small pages of small_pages.txt, each a file of its own (HTML 4.01
# under the product's SGML declaration, which esis reads).
html401=/usr/share/sgml/html/dtd/4.01
pages=
while IFS='|' read -r name kind text; do
  case "$name" in ''|'#'*) continue ;; esac
  case "$kind" in
    html32) head='<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2 Final//EN">\n<TITLE>t</TITLE>\n'
            where="$html/html-3.2.decl $html" ;;
    html401) head='<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01//EN">\n<TITLE>t</TITLE>\n'
             where="$(dirname "$esis")/qvapp4.dcl $html401" ;;
    *) head= where="- $fixtures" ;;
  esac
  printf '%b%b\n' "$head" "$text" > "$work/$name.html"
  pages="$pages
$name.html $where valid"
done < "$fixtures/small_pages.txt"

failed=0
# fixture  declaration  folder  expectation
cases="html32_basic.html $html/html-3.2.decl $html valid
html20_basic.html $html/html-2.decl $html valid
docbook45_article.sgml $docbook/docbook.dcl $docbook valid
invalid_html32.html $html/html-3.2.decl $html invalid
invalid_docbook45.sgml $docbook/docbook.dcl $docbook invalid
notation_attributes.sgml - $fixtures valid
conref_then_plain_tags.sgml - $fixtures valid
generated_html32.html $html/html-3.2.decl $html valid$pages"
echo "$cases" | while read -r name decl folder expect; do
  doc="$fixtures/$name"
  [ -f "$work/$name" ] && doc="$work/$name"
  if [ "$decl" = - ]; then
    (cd "$folder" && onsgmls -c "$catalog" "$doc") > "$work/ref" 2> "$work/ref.err"
    ref=$?
    (cd "$folder" && "$esis" -m "$work/map" "$doc") > "$work/out" 2> "$work/out.err"
    out=$?
  else
    (cd "$folder" && onsgmls -c "$catalog" "$decl" "$doc") > "$work/ref" 2> "$work/ref.err"
    ref=$?
    (cd "$folder" && "$esis" -d "$decl" -m "$work/map" "$doc") > "$work/out" 2> "$work/out.err"
    out=$?
  fi
  if [ "$expect" = invalid ]; then
    if [ $ref -eq 0 ] || [ $out -eq 0 ]; then
      echo "FAIL $name: invalid document accepted (onsgmls $ref, esis $out)"; exit 1
    fi
    echo "ok   $name (both report errors)"
    continue
  fi
  if [ $ref -ne 0 ]; then echo "FAIL $name: onsgmls rejects the fixture"; cat "$work/ref.err"; exit 1; fi
  if [ $out -ne 0 ]; then echo "FAIL $name: esis rejects it"; cat "$work/out.err"; exit 1; fi
  diff "$work/ref" "$work/out" | grep -a '^[<>]' > "$work/diff"
  while IFS= read -r line; do
    if ! grep -aFq -- "$name|$line|" "$known"; then
      echo "FAIL $name: unlisted difference: $line"; exit 1
    fi
  done < "$work/diff"
  echo "ok   $name ($(wc -l < "$work/diff") listed differences)"
done

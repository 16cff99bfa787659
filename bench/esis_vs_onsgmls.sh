#!/bin/sh
# esis_vs_onsgmls.sh [BUILD]: generates an HTML 3.2 document of more than
# 5 MB (headings, paragraphs with inline markup and entities, lists,
# tables, preformatted text, omitted end tags) and prints the time esis and
# the reference parser take to parse it, and their ratio (goal: esis at
# least twice as fast, i.e. a ratio of at most 0.5).  Use a Release build.
build=${1:-build}
esis=$(realpath "$build/bin/esis" 2>/dev/null)
tomap=$(realpath "$build/bin/catalog-to-map" 2>/dev/null)
html=/usr/share/sgml/html/dtd
command -v onsgmls >/dev/null 2>&1 || { echo "onsgmls not installed"; exit 77; }
[ -x "$esis" ] && [ -x "$tomap" ] || { echo "esis or catalog-to-map not built in $build"; exit 77; }
[ -f "$html/html-3.2.dtd" ] || { echo "HTML 3.2 DTD not installed"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$tomap" /etc/sgml/catalog > "$work/map"
doc="$work/big.html"
{
  echo '<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 3.2 Final//EN">'
  echo '<html><head><title>Benchmark</title></head><body>'
  awk 'BEGIN {
    for (i = 0; i < 16000; i++) {
      printf "<h2>Section %d</h2>\n", i
      printf "<p>Paragraph %d with <b>bold</b>, <i>italic</i>, <a href=\"x%d.html\">a link</a> &amp; text.\n", i, i
      printf "More text on a second line of the paragraph, long enough to be realistic.\n"
      printf "<ul><li>first item<li>second <em>item</em><li>third item</ul>\n"
      printf "<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>\n"
      printf "<pre>\n  code line %d\n</pre>\n", i
    }
  }'
  echo '</body></html>'
} > "$doc"
size=$(wc -c < "$doc")
now() { date +%s.%N; }
cd "$html" || exit 1
t0=$(now); "$esis" -d "$html/html-3.2.decl" -m "$work/map" "$doc" > /dev/null 2>&1; t1=$(now)
onsgmls -c /etc/sgml/catalog "$html/html-3.2.decl" "$doc" > /dev/null 2>&1; t2=$(now)
awk -v s="$size" -v a="$t0" -v b="$t1" -v c="$t2" 'BEGIN {
  e = b - a; o = c - b
  printf "document: %d bytes\nesis:     %.3f s\nonsgmls:  %.3f s\nratio esis/onsgmls: %.2f (goal <= 0.50)\n", s, e, o, e / o
}'

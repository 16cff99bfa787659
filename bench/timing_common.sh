# Shared by the timing scripts of bench/ (sourced, not run).

# release_build ROOT BUILD "TARGETS": BUILD must be a Release build without
# sanitizers (a debug or sanitizer build's times say nothing); it is
# configured when new, and the TARGETS are brought up to date with the
# sources, so that the times are those of the code as it stands.  Exits the
# script when that cannot be done.
release_build() {
  rb_root=$1 rb_build=$2 rb_targets=$3
  rb_cache="$rb_build/CMakeCache.txt"
  if [ ! -f "$rb_cache" ]; then
    # The compiler of the test build (make build) when it is installed.
    rb_compilers=""
    command -v clang++ > /dev/null && rb_compilers="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++"
    cmake -S "$rb_root" -B "$rb_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF $rb_compilers >/dev/null ||
      { echo "cannot configure $rb_build"; exit 1; }
  fi
  if ! grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$rb_cache" 2>/dev/null ||
     ! grep -q '^QV_SANITIZE:BOOL=OFF$' "$rb_cache" 2>/dev/null; then
    echo "$rb_build is not a Release build without sanitizers"
    exit 2
  fi
  cmake --build "$rb_build" -j2 --target $rb_targets >/dev/null ||
    { echo "cannot build $rb_targets in $rb_build"; exit 1; }
}

now() { date +%s.%N; }

# shortest START END BEST: END - START, or BEST when that is shorter.
shortest() {
  awk -v a="$1" -v z="$2" -v b="$3" 'BEGIN { t = z - a; if (b == "" || t < b) print t; else print b }'
}

# in_turns RUNS A B: runs the commands A and B in turns RUNS times, so that
# both meet the same load on a shared machine, and prints the shortest time
# of each ("A B", in seconds).
in_turns() {
  it_a="" it_b="" it_i=0
  while [ "$it_i" -lt "$1" ]; do
    t0=$(now); "$2" > /dev/null 2>&1; t1=$(now); "$3" > /dev/null 2>&1; t2=$(now)
    it_a=$(shortest "$t0" "$t1" "$it_a")
    it_b=$(shortest "$t1" "$t2" "$it_b")
    it_i=$((it_i + 1))
  done
  echo "$it_a $it_b"
}

# generate_page DOCTYPE SECTIONS WORDS: an HTML page of SECTIONS sections
# (headings, paragraphs with inline markup, an entity and WORDS, lists,
# tables, preformatted text, omitted end tags) on standard output.
generate_page() {
  echo "$1"
  echo '<html><head><title>Benchmark</title></head><body>'
  awk -v n="$2" -v words="$3" 'BEGIN {
    for (i = 0; i < n; i++) {
      printf "<h2>Section %d</h2>\n", i
      printf "<p>Paragraph %d with <b>bold</b>, <i>italic</i>, <a href=\"x%d.html\">a link</a> &amp; %stext.\n", i, i, words
      printf "More text on a second line of the paragraph, long enough to be realistic.\n"
      printf "<ul><li>first item<li>second <em>item</em><li>third item</ul>\n"
      printf "<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>\n"
      printf "<pre>\n  code line %d\n</pre>\n", i
    }
  }'
  echo '</body></html>'
}

# generate_table_page DOCTYPE TABLES ROWS COLUMNS: an HTML page of TABLES
# bordered tables of ROWS rows of COLUMNS cells each, one after another in
# one BODY, each under a heading, on standard output.
generate_table_page() {
  echo "$1"
  echo '<html><head><title>Tables</title></head><body>'
  awk -v n="$2" -v rows="$3" -v columns="$4" 'BEGIN {
    for (t = 0; t < n; t++) {
      printf "<h2>Table %d</h2>\n<table border=1>\n", t
      for (r = 0; r < rows; r++) {
        printf "<tr>"
        for (c = 0; c < columns; c++) printf "<td>cell %d.%d", r, c
        printf "\n"
      }
      printf "</table>\n"
    }
  }'
  echo '</body></html>'
}

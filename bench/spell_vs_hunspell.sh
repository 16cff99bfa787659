#!/bin/sh
# Times `proof spell` (the page imported as the editor does, then walked
# with the spell walker) against Hunspell's own checker (`hunspell -l -d
# en_US`, Debian hunspell) on the same generated text of about 1 MB: en_US
# dictionary words picked with a fixed seed (no digits, apostrophes or
# hyphens), one in about 500 misspelled.  Prints the best of RUNS runs of
# each and their ratio (goal: at most 1.50), and checks that both report
# the same set of words.
#
#   bench/spell_vs_hunspell.sh [BUILD] [RUNS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new and its proof brought
# up to date.  RUNS defaults to 7.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-7}
dic=/usr/share/hunspell/en_US.dic
command -v hunspell >/dev/null 2>&1 || { echo "hunspell not installed"; exit 77; }
[ -f "$dic" ] || { echo "the en_US dictionary is not installed"; exit 77; }
. "$root/bench/timing_common.sh"
# proof reads the product's rules and the lexicon folder the build writes.
release_build "$root" "$build" "proof html_rules html_styles lexicons"
proof=$(realpath "$build/bin/proof")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# Plain lower-case words of the dictionary, in a fixed order.
sed -n '2,$s|/.*||p' "$dic" | grep -E '^[a-z]{2,12}$' > "$work/words"
# About 1 MB of them, 12 words a line; every 500th word is made unknown by
# an ending no English word has.
awk -v seed=1999 'BEGIN { srand(seed) }
  { w[n++] = $0 }
  END {
    size = 0
    while (size < 1000000) {
      line = ""
      for (i = 0; i < 12; i++) {
        word = w[int(rand() * n)]
        if (++count % 500 == 0) word = word "qzx"
        line = line (i ? " " : "") word
      }
      print line "."
      size += length(line) + 2
    }
  }' "$work/words" > "$work/text"
{
  echo '<HTML><HEAD><TITLE>Words</TITLE></HEAD><BODY>'
  sed 's|^|<P>|; s|$|</P>|' "$work/text"
  echo '</BODY></HTML>'
} > "$work/page.htm"
size=$(wc -c < "$work/text")

run_proof() { "$proof" spell "$work/page.htm"; }
run_hunspell() { hunspell -l -d en_US "$work/text"; }

# A run that failed, or that reports other words, times nothing worth a
# ratio.
run_proof > "$work/proof.lines" || { echo "proof spell failed"; exit 1; }
cut -f1 "$work/proof.lines" | sort -u > "$work/proof.out"
run_hunspell | sort -u > "$work/hunspell.out"
if cmp -s "$work/proof.out" "$work/hunspell.out"; then
  echo "both report the same $(wc -l < "$work/proof.out") words"
else
  echo "the words reported differ:"
  diff "$work/proof.out" "$work/hunspell.out" | head -20
  exit 1
fi

times=$(in_turns "$runs" run_proof run_hunspell)
p=${times% *}
h=${times#* }
awk -v s="$size" -v p="$p" -v h="$h" -v n="$runs" 'BEGIN {
  printf "text: %d bytes, best of %d runs\nproof spell: %.3f s\nhunspell:    %.3f s\nratio proof/hunspell: %.2f (goal <= 1.50)\n", s, n, p, h, p / h
}'

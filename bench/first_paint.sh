#!/bin/bash
# Times opening a page in the editor as a person does: the program starts
# with the page on its command line, imports it into a document window and
# paints the first screen.  For generated pages of about 0.5, 1, 2 and 5 MB
# it measures the time from the program's start to the end of the first
# paint of the document view (the program writes that moment to standard
# error when QVAPP4_PAINT_TIMES is set) and its peak resident memory, and
# prints the 5 MB figures, the ratio of the 5 MB time to the 0.5 MB time,
# the same figures for a page of 200 tables of 50 rows each and, when `chromium` is installed, headless Chromium's time to a
# screenshot of the same 5 MB page, its peak resident memory (the
# proportional share of all its processes together, sampled) and the
# ratios.
#
# Then, when an X display is at hand (BENCH_DISPLAY, or an Xvfb of our own
# driven with xdotool), it opens the 5 MB page on that display, presses
# Page Down 20 times from the top, drags the scroll bar to the middle of
# the page, clicks into the text there and types 20 characters, and
# reports the slowest step: the time from the key's message (taken by the
# event loop) to the end of the repaint that follows it.
#
#   bench/first_paint.sh [BUILD] [RUNS]
#
# BUILD (default build-rel in the source tree) must be a Release build
# without sanitizers; it is configured here when new and its program,
# HTML rules and display options are brought up to date with the sources.
# RUNS (default 3): each page is opened RUNS times, the editor and
# Chromium in turns, and the shortest time of each counts.  The first
# paint is measured on Qt's offscreen platform, or on BENCH_DISPLAY when it
# names an X display.
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-rel}
runs=${2:-3}
. "$root/bench/timing_common.sh"
release_build "$root" "$build" "qvapp4 html_rules html_styles"
bin=$(realpath "$build/bin")
work=$(mktemp -d) || exit 1
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

doctype='<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">'
# page FILE BYTES: a generated page of about BYTES bytes (whole sections).
page() {
  generate_page "$doctype" 100 'caf&eacute; ' > "$work/sample.html"
  per=$(( $(wc -c < "$work/sample.html") / 100 ))
  generate_page "$doctype" $(( $2 / per )) 'caf&eacute; ' > "$1"
}

# The program's settings: its rules and display options beside it, no
# user configuration of the person running the benchmark.
cat > "$work/qvapp4.ini" <<INI
scmlib_dir = $root/data/scripts
extid_map = $root/data/rules/extid.map
rules_path = $bin
styles_path = $bin
INI
export XDG_CONFIG_HOME="$work" XDG_DATA_HOME="$work/data" QVAPP4_PAINT_TIMES=1

# start_editor PAGE ERR [DISPLAY]: starts the program on the page, its
# standard error into ERR; sets editor_pid and editor_start.
start_editor() {
  editor_start=$(now)
  if [ -n "$3" ]; then
    (cd "$bin" && DISPLAY=$3 QT_QPA_PLATFORM=xcb exec ./qvapp4 -nvdir "$work" -nvconfig "$work/qvapp4.ini" "$1") 2> "$2" &
  else
    (cd "$bin" && unset DISPLAY && QT_QPA_PLATFORM=offscreen exec ./qvapp4 -nvdir "$work" -nvconfig "$work/qvapp4.ini" "$1") 2> "$2" &
  fi
  editor_pid=$!
}

# wait_first_paint ERR: the moment of the first paint, empty after 120 s.
wait_first_paint() {
  for _ in $(seq 1 2400); do
    t=$(sed -n 's/^qvapp4 timing: first-paint //p' "$1")
    [ -n "$t" ] && { echo "$t"; return; }
    kill -0 "$editor_pid" 2>/dev/null || return
    sleep 0.05
  done
}

stop_editor() {
  kill "$editor_pid" 2>/dev/null
  wait "$editor_pid" 2>/dev/null
}

# editor_once PAGE: "SECONDS PEAK_KB CPU_SECONDS" from the start to the
# first paint (CPU: the program's user and system time when it was seen to
# have painted, a little after the paint; a loaded machine stretches the
# wall time far more than the CPU time).
editor_once() {
  start_editor "$1" "$work/editor.err" "$BENCH_DISPLAY"
  t=$(wait_first_paint "$work/editor.err")
  peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$editor_pid/status" 2>/dev/null)
  ticks=$(awk '{ print $14 + $15 }' "/proc/$editor_pid/stat" 2>/dev/null)
  stop_editor
  [ -n "$t" ] || { echo "no first paint:" >&2; grep -v '^qvapp4 timing' "$work/editor.err" | head -5 >&2; exit 1; }
  awk -v a="$editor_start" -v b="$t" -v m="$peak" -v c="$ticks" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.3f %d %.2f\n", b - a, m, c / hz }'
}

# tree_memory PID: the proportional resident memory (PSS, kB) of a process
# and all its descendants: pages shared between Chromium's processes count
# once in the sum, as a part in each.
tree_memory() {
  ps -e -o pid=,ppid= | awk -v top="$1" '
    { parent[$1] = $2 }
    END {
      for (p in parent) {
        for (q = p; q != "" && q != 0 && q != top; q = parent[q]) {}
        if (q == top) print p
      }
    }' | while read -r p; do
    awk '/^Pss:/ { print $2 }' "/proc/$p/smaps_rollup" 2>/dev/null
  done | awk '{ sum += $1 } END { print sum + 0 }'
}

# chromium_once PAGE: "SECONDS PEAK_KB" to a screenshot of the page.
chromium_once() {
  profile=$(mktemp -d "$work/chromium.XXXXXX")
  t0=$(now)
  chromium --headless --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-first-run --user-data-dir="$profile" --window-size=1024,768 \
    --screenshot="$work/chromium.png" "file://$1" > /dev/null 2>&1 &
  pid=$!
  peak=0
  while kill -0 "$pid" 2>/dev/null; do
    r=$(tree_memory "$pid")
    [ "$r" -gt "$peak" ] && peak=$r
    sleep 0.05
  done
  wait "$pid"
  t1=$(now)
  rm -rf "$profile"
  awk -v a="$t0" -v b="$t1" -v m="$peak" 'BEGIN { printf "%.3f %d\n", b - a, m }'
}

# best_of RUNS COMMAND PAGE: the shortest time, the largest peak and the
# least CPU time (when the command gives one).
best_of() {
  best="" most=0 least=""
  for _ in $(seq 1 "$1"); do
    r=$("$2" "$3") || exit 1
    read -r t m c <<< "$r"
    best=$(shortest 0 "$t" "$best")
    [ "$m" -gt "$most" ] && most=$m
    [ -n "$c" ] && least=$(shortest 0 "$c" "$least")
  done
  echo "$best $most $least"
}

echo "first paint of generated pages (best of $runs; program start included):"
for mb in 0.5 1 2 5; do
  bytes=$(awk -v m="$mb" 'BEGIN { printf "%d", m * 1048576 }')
  page "$work/page-$mb.html" "$bytes"
  r=$(best_of "$runs" editor_once "$work/page-$mb.html") || exit 1
  read -r t m c <<< "$r"
  eval "time_$(echo "$mb" | tr . _)=$t cpu_$(echo "$mb" | tr . _)=$c"
  printf "  %4s MB (%8d bytes): %6.3f s (CPU %.2f s), peak %4d MB\n" "$mb" "$(wc -c < "$work/page-$mb.html")" \
    "$t" "$c" $(( m / 1024 ))
  [ "$mb" = 5 ] && big_peak=$m
done
big="$work/page-5.html"
awk -v s="$time_0_5" -v b="$time_5" -v cs="$cpu_0_5" -v cb="$cpu_5" \
  'BEGIN { printf "5 MB time / 0.5 MB time: %.2f (CPU time: %.2f)\n", b / s, cb / cs }'

# Many long tables, each turned into a grid as the page opens: 200 tables
# of 50 rows (10,000 rows in all) in one BODY.
generate_table_page "$doctype" 200 50 4 > "$work/tables.html"
r=$(best_of "$runs" editor_once "$work/tables.html") || exit 1
read -r t m c <<< "$r"
printf "200 tables of 10,000 rows in all (%d bytes): %.3f s (CPU %.2f s), peak %d MB\n" \
  "$(wc -c < "$work/tables.html")" "$t" "$c" $(( m / 1024 ))

if command -v chromium > /dev/null; then
  read -r ct cm _ <<< "$(best_of "$runs" chromium_once "$big")"
  awk -v e="$time_5" -v c="$ct" -v em="$big_peak" -v cm="$cm" 'BEGIN {
    printf "Chromium, 5 MB page to a screenshot: %.3f s, peak %d MB (all its processes)\n", c, cm / 1024
    printf "editor / Chromium: time %.2f, peak memory %.2f\n", e / c, em / cm
  }'
else
  echo "Chromium: not installed (apt-get install chromium), no comparison"
fi

# ---- paging and typing on an X display ----
# main_window_geometry PID: "X Y WIDTH HEIGHT" of the program's main
# window on the display, waiting up to 10 s for it to be shown.
main_window_geometry() {
  for _ in $(seq 1 100); do
    for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
      g=$(xdotool getwindowgeometry --shell "$w")
      eval "$g"
      [ "$WIDTH" -gt 400 ] && { echo "$X $Y $WIDTH $HEIGHT"; return; }
    done
    sleep 0.1
  done
}

display=$BENCH_DISPLAY
if [ -z "$display" ]; then
  if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null; then
    echo "paging and typing: no X display (set BENCH_DISPLAY, or install xvfb and xdotool)"
    exit 0
  fi
  display=":$((100 + RANDOM % 800))"
  Xvfb "$display" -screen 0 1280x900x24 > /dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
fi
export DISPLAY=$display
start_editor "$big" "$work/keys.err" "$display"
[ -n "$(wait_first_paint "$work/keys.err")" ] || { echo "paging and typing: the page was not painted"; exit 1; }
sleep 1
# Positions are taken from the main window's place (a first start with
# fresh settings: three toolbar rows, the document window maximised
# inside): its text starts about 110 pixels below the window's top, and
# the vertical scroll bar runs down its right edge, the thumb at the top
# of the track.
read -r wx wy ww wh <<< "$(main_window_geometry "$editor_pid")"
[ -n "$wh" ] || { echo "paging and typing: the main window was not found"; exit 1; }
xdotool mousemove $(( wx + 300 )) $(( wy + 300 )) click 1
sleep 0.3
mark_paging=$(wc -l < "$work/keys.err")
for _ in $(seq 1 20); do xdotool key Next; sleep 0.15; done
mark_drag=$(wc -l < "$work/keys.err")
thumb_x=$(( wx + ww - 10 )) thumb_y=$(( wy + 125 ))
xdotool mousemove "$thumb_x" "$thumb_y" mousedown 1 sleep 0.3 \
  mousemove "$thumb_x" $(( thumb_y + (wh - 190) / 2 )) sleep 0.3 mouseup 1
sleep 1
xdotool mousemove $(( wx + ww / 3 )) $(( wy + wh / 2 )) click 1
sleep 0.5
mark_typing=$(wc -l < "$work/keys.err")
for _ in $(seq 1 20); do xdotool type x; sleep 0.15; done
sleep 0.5
stop_editor

# slowest FROM TO: the slowest key of the lines FROM..TO of the notes, from
# its message to the last paint before the next key ("SECONDS KEYS").
slowest() {
  sed -n "$(( $1 + 1 )),$2p" "$work/keys.err" | awk '
    $1 == "qvapp4" && $3 == "key" { if (key != "" && end != "") note(); key = $4; end = ""; keys++ }
    $1 == "qvapp4" && $3 == "paint" && key != "" { end = $4 }
    function note() { d = end - key; if (d > worst) worst = d; painted++ }
    END { if (key != "" && end != "") note(); printf "%.1f ms over %d keys, %d repainted\n", worst * 1000, keys, painted }'
}
total=$(wc -l < "$work/keys.err")
echo "slowest Page Down (20 from the top, key to end of repaint): $(slowest "$mark_paging" "$mark_drag")"
echo "slowest typed character (20 in the middle of the page): $(slowest "$mark_typing" "$total")"

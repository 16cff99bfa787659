#!/bin/sh
# Fails when one of the given programs loads a Qt library: the command-line
# tools run where no desktop is, so they link no window layer.  Exit 77
# (skipped) when ldd is not there to ask.
command -v ldd >/dev/null 2>&1 || exit 77
status=0
for program in "$@"; do
  if [ ! -x "$program" ]; then
    echo "missing program: $program"
    status=1
    continue
  fi
  qt=$(ldd "$program" | grep -i 'libqt')
  if [ -n "$qt" ]; then
    echo "$program loads Qt:"
    echo "$qt"
    status=1
  fi
done
exit $status

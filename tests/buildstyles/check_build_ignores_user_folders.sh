#!/bin/sh
# check_build_ignores_user_folders.sh BUILD ROUNDTRIP INSTALLED_STL
# A builder who has used the editor has element extensions of their own
# (roundtrip on a page with unknown elements saves them in
# $XDG_DATA_HOME/qvapp4/qvapp4.ux).  The build's own command for the
# installed display options, run as that builder, makes what the build
# made: the same bytes but for the 4 of the creation time.
set -eu
build=$1 roundtrip=$2 installed=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
command -v ninja > /dev/null && [ -f "$build/build.ninja" ] || { echo "not a ninja build: skipped"; exit 77; }

mkdir -p "$tmp/config" "$tmp/data"
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
printf '<HTML><BODY><SECTION><P>one</P></SECTION><ASIDE>two</ASIDE></BODY></HTML>\n' > "$tmp/page.htm"
"$roundtrip" "$tmp/page.htm" "$tmp/saved.htm" > /dev/null 2>&1 || true
test -s "$XDG_DATA_HOME/qvapp4/qvapp4.ux" || { echo "roundtrip saved no element extensions" >&2; exit 1; }

# The build's command line for the display options, writing elsewhere.
stl=${installed#"$build"/}
line=$(ninja -C "$build" -t commands -s "$stl" | tail -n 1)
case $line in
  *" -o $installed "*) ;;
  *) echo "no display options command in: $line" >&2; exit 1 ;;
esac
line=$(printf '%s' "$line" | sed "s| -o $installed | -o $tmp/made.stl |")
sh -c "$line" > /dev/null
cmp -l "$installed" "$tmp/made.stl" > "$tmp/differ" 2>&1 || true
if [ "$(wc -c < "$installed")" -ne "$(wc -c < "$tmp/made.stl")" ] || [ "$(wc -l < "$tmp/differ")" -gt 4 ]; then
  echo "the build's display options depend on the builder's folders:" \
       "$(wc -c < "$tmp/made.stl") bytes made, $(wc -c < "$installed") installed" >&2
  exit 1
fi
echo "build ignores user folders: ok"

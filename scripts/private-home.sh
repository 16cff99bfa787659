#!/bin/sh
# Runs a command with user folders of its own (XDG_CONFIG_HOME and
# XDG_DATA_HOME in a fresh temporary folder, removed afterwards), as the
# test programs run: a tool the command runs never reads or writes the
# real user's files.  Answers the command's exit status.
home=$(mktemp -d "${TMPDIR:-/tmp}/qv_home_XXXXXX") || exit 1
mkdir -p "$home/config" "$home/data"
XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$@"
status=$?
rm -rf "$home"
exit $status

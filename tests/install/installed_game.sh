#!/usr/bin/env bash
# Installs the game into a scratch prefix and plays it headless from there: the installed binary must find
# its shipped files in the prefix alone, and with them gone it must stop with a message, never falling back
# on the build folder it came from.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
game=$scratch/prefix/bin/zintor
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
       XDG_STATE_HOME=$scratch/home/state SDL_AUDIODRIVER=dummy

if ! (cd / && "$game" --headless --frames 60 --data-dir "$scratch/data") >"$scratch/out" 2>&1; then
    echo "the installed game failed:"; cat "$scratch/out"; exit 1
fi

mv "$scratch/prefix/share/zintor" "$scratch/moved"
status=0
(cd / && "$game" --headless --frames 60 --data-dir "$scratch/data") >"$scratch/out" 2>&1 || status=$?
if [ "$status" -ne 1 ] || ! grep -q "cannot find the font" "$scratch/out"; then
    echo "without its shipped files the installed game should stop with status 1 and say so, got $status:"
    cat "$scratch/out"; exit 1
fi
echo "installed game: runs from its prefix, and stops cleanly without its shipped files"

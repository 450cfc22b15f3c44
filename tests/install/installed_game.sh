#!/usr/bin/env bash
# usage: installed_game.sh BUILD [install|deb]
# Installs the game into a scratch folder, with `cmake --install` or as the Debian package's files, and
# checks it as a desktop would find it: the menu entry and the AppStream description pass their
# validators, every icon size is there, the manual page and the completion work, and the game runs from
# that folder alone (headless, and by its menu entry's Exec line). With its shipped files gone it must
# stop with a message, never falling back on the build folder. The package passes lintian with no error
# and no warning; the install is undone by scripts/uninstall.
set -euo pipefail
build=$1
how=${2:-install}
id=io.github.zintor.Zintor
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

root=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$how" = install ]; then
    cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
    prefix=$scratch/prefix
    game=$prefix/bin/zintor
else
    # The package holds exactly what the install rules install, under /usr, and says what it needs.
    cpack --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/out" 2>&1 ||
        { cat "$scratch/out"; fail "cpack failed"; }
    deb=$(echo "$scratch"/package/zintor_*.deb)
    [ -f "$deb" ] || fail "no zintor_*.deb was made"
    fields=$(dpkg-deb --field "$deb" Package Section Depends)
    for expected in 'Package: zintor' 'Section: games' 'libsdl2-2.0-0' 'libgl1' 'libc6'; do
        grep -q "$expected" <<<"$fields" || fail "the package's control lacks $expected: $fields"
    done
    # The same files, but for the game itself, which is in /usr/games as Debian's games are.
    cmake --install "$build" --prefix "$scratch/manifest" >/dev/null
    wanted=$(cd "$scratch/manifest" && find . -type f | sed 's|^\./|./usr/|; s|^\./usr/bin/|./usr/games/|' | sort)
    packaged=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
    [ "$packaged" = "$wanted" ] || fail "the package's files differ from the install rules':
$(diff <(echo "$wanted") <(echo "$packaged"))"
    lintian --fail-on error,warning "$deb" >"$scratch/out" 2>&1 ||
        { cat "$scratch/out"; fail "lintian finds errors or warnings in the package"; }
    dpkg-deb -x "$deb" "$scratch/root"
    prefix=$scratch/root/usr
    game=$prefix/games/zintor
    grep -qx 'Exec=/usr/games/zintor' "$prefix/share/applications/$id.desktop" ||
        fail "the package's menu entry does not start /usr/games/zintor"
    readelf --section-headers "$game" | grep -q '\.comment' && fail "the packaged game keeps its .comment section"
    # A link in the package must lead to a file of a package it depends on; the scratch root gets that
    # file from this machine, as if the dependency were installed there too.
    while read -r link; do
        target=$(realpath -m "/${link#"$scratch/root/"}/../$(readlink "$link")")
        owner=$(dpkg -S "$target" 2>/dev/null | cut -d: -f1) || fail "nothing installed provides $target"
        grep -q "$owner" <<<"$fields" || fail "the package links to $target of $owner, but does not depend on it"
        mkdir -p "$scratch/root$(dirname "$target")"
        ln -sf "$target" "$scratch/root$target"
    done < <(find "$scratch/root" -type l)
fi
share=$prefix/share
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_DATA_HOME=$scratch/home/data \
       XDG_STATE_HOME=$scratch/home/state SDL_AUDIODRIVER=dummy

desktop-file-validate "$share/applications/$id.desktop" || fail "the menu entry does not validate"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" >"$scratch/out" 2>&1 ||
    { cat "$scratch/out"; fail "the AppStream description does not validate"; }
version=$("$game" --version | cut -d' ' -f2)
grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" ||
    fail "the AppStream description has no release for version $version"

for size in 32 48 64 128 256 512; do
    png=$share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || fail "no $size px icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the $size px icon is ${w}x$h"
done
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
[ -f "$share/zintor/$id.png" ] || fail "no window icon among the shipped files"
for file in "$(dirname "$0")"/../../assets/*; do
    [ -e "$file" ] || continue
    cmp -s "$file" "$share/zintor/$(basename "$file")" || fail "$(basename "$file") is not among the shipped files"
done

man=$share/man/man6/zintor.6.gz
gzip -t "$man" || fail "the manual page is not a gzip file"
for expected in '^\.SH SYNOPSIS' '^\.SH OPTIONS' 'headless' '^\.SH FILES'; do
    zcat "$man" | grep -q -- "$expected" || fail "the manual page lacks $expected"
done

# The completion offers every flag of --help, the bot's modes after --autoplay, nothing after --seed.
completion=$share/bash-completion/completions/zintor
offered=$(bash -c 'source "$1"; COMP_WORDS=("$2" --); COMP_CWORD=1; _zintor; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" "$game" | sort)
listed=$("$game" --help | grep -o -- '^ *--[a-z-]*' | tr -d ' ' | sort)
[ -n "$listed" ] && [ "$offered" = "$listed" ] || fail "completion offers [$offered], --help lists [$listed]"
modes=$(bash -c 'source "$1"; COMP_WORDS=("$2" --autoplay ""); COMP_CWORD=2; _zintor; echo "${COMPREPLY[*]}"' \
    _ "$completion" "$game")
[ "$modes" = "perfect human" ] || fail "completion after --autoplay offers [$modes]"
after_seed=$(bash -c 'source "$1"; COMP_WORDS=("$2" --seed ""); COMP_CWORD=2; _zintor; echo "${COMPREPLY[*]}"' \
    _ "$completion" "$game")
[ -z "$after_seed" ] || fail "completion after --seed offers [$after_seed]"

if ! (cd / && "$game" --headless --frames 60 --data-dir "$scratch/data") >"$scratch/out" 2>&1; then
    cat "$scratch/out"; fail "the installed game failed headless"
fi

# As the menu would start it: the entry's Exec line with the prefix on PATH, in a window (offscreen GL).
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$id.desktop" | sed 's/ *%[fFuUik]//g; s|^/usr/|'"$prefix"'/|')
if ! (cd / && PATH=$(dirname "$game"):$PATH SDL_VIDEODRIVER=offscreen \
        sh -c "$exec_line --frames 30 --data-dir '$scratch/data'") >"$scratch/out" 2>&1; then
    cat "$scratch/out"; fail "the menu entry's Exec line ($exec_line) failed"
fi

# Debian's policy: the machine-readable copyright and the changelog, made from CHANGELOG.md.
doc=$share/doc/zintor
head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" | head -1 | grep -q "^zintor ($version) " || fail "the changelog does not begin with $version"
# The fonts' licence goes with them.
[ -s "$share/zintor/DejaVu-fonts-LICENSE" ] || fail "the fonts' licence is not beside them"

mv "$share/zintor" "$scratch/moved"
status=0
(cd / && "$game" --headless --frames 60 --data-dir "$scratch/data") >"$scratch/out" 2>&1 || status=$?
if [ "$status" -ne 1 ] || ! grep -q "cannot find the font" "$scratch/out"; then
    cat "$scratch/out"; fail "without its shipped files the installed game should stop with status 1, got $status"
fi
if [ "$how" = install ]; then
    mv "$scratch/moved" "$share/zintor"
    "$root/scripts/uninstall" "$build" >"$scratch/out" || { cat "$scratch/out"; fail "scripts/uninstall failed"; }
    left=$(find "$prefix" -type f)
    [ -z "$left" ] || fail "scripts/uninstall left files behind: $left"
fi
echo "installed game ($how): validated entry and description, icons, manual page and completion; runs from its prefix"

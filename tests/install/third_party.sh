#!/usr/bin/env bash
# usage: third_party.sh BUILD
# Compares THIRD-PARTY's table with what the programs of the build in BUILD hold: each row's detector
# finds its part in the program it names, every shared library a program needs is claimed by a row, and
# the CREDITS panel names every part in both languages. THIRD-PARTY's head says how the table reads.
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "FAIL: $*"; exit 1; }
failures=0
complain() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The table's rows, one per line: part|licence|package|zintor|web|zintor-server.
rows=$(sed -n 's/^| \([^-|][^|]*\) |/\1|/p' "$root/THIRD-PARTY" | grep -v '^part|' | sed 's/ *| */|/g; s/ *|$//')
[ -n "$rows" ] || fail "THIRD-PARTY has no table"
programs=(zintor web zintor-server)

# What a program of this build is, or nothing when the build did not make it.
is_web_build() { grep -q '^CMAKE_CXX_COMPILER:.*em++' "$build/CMakeCache.txt" 2>/dev/null; }
program_file() {
    case $1 in
    web) is_web_build && echo "$build/zintor.wasm" ;;
    *) is_web_build || { [ -x "$build/$1" ] && echo "$build/$1"; } ;;
    esac
}

credits() { # every CREDITS text of a language file, one a line
    python3 -c 'import json,sys
for item in json.load(open(sys.argv[1]))["items"]:
    if item["key"].startswith("credits."): print(item["value"])' "$1"
}
credits_en=$(credits "$root/assets/en_GB.json")
credits_pl=$(credits "$root/assets/pl_PL.json")

checked=0
for column in 0 1 2; do
    program=${programs[$column]}
    file=$(program_file "$program") || true
    if [ -z "$file" ] || [ ! -e "$file" ]; then
        echo "third_party: no $program in $build; its rows are not checked against it"
        continue
    fi
    # The web build's WebAssembly links everything statically and is no ELF file: it needs nothing.
    needed=
    if [ "$program" != web ]; then
        needed=$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    fi
    symbols=""
    claimed=""
    while IFS='|' read -r part licence package zintor web server; do
        cells=("$zintor" "$web" "$server")
        detectors=${cells[$column]}
        [ "$detectors" = - ] && continue
        for detector in $detectors; do
            kind=${detector%%:*}
            what=${detector#*:}
            case $kind in
            lib)
                found=$(grep "^$what" <<<"$needed" || true)
                [ -n "$found" ] || complain "$program does not link $part ($what) as THIRD-PARTY says"
                claimed+="$found"$'\n' ;;
            sym)
                [ -n "$symbols" ] || symbols=$(nm -C "$file" 2>/dev/null)
                grep -qF -- "$what" <<<"$symbols" || complain "$program holds no $part code ($what)" ;;
            file)
                [ -f "$(dirname "$file")/assets/$what" ] || complain "$program ships no $what ($part)" ;;
            config)
                grep -Eq -- "$what" "$build/CMakeCache.txt" || complain "the $program build is not configured with $part ($what)" ;;
            *) complain "THIRD-PARTY: $part has an unknown detector $detector" ;;
            esac
            checked=$((checked + 1))
        done
    done <<<"$rows"
    while IFS= read -r library; do
        [ -z "$library" ] || grep -qxF "$library" <<<"$claimed" ||
            complain "$program links $library, which THIRD-PARTY does not list"
    done <<<"$needed"
done

while IFS='|' read -r part licence rest; do
    grep -qF -- "$part" <<<"$credits_en" || complain "the English CREDITS panel does not name $part"
    grep -qF -- "$part" <<<"$credits_pl" || complain "the Polish CREDITS panel does not name $part"
done <<<"$rows"
grep -qF "based in part on the work of the Independent JPEG Group" <<<"$credits_en" ||
    complain "the English CREDITS panel lacks the Independent JPEG Group's sentence"

[ "$failures" -eq 0 ] || exit 1
[ "$checked" -gt 0 ] || fail "no program of THIRD-PARTY was found in $build"
echo "third_party: $(wc -l <<<"$rows") parts, $checked detectors matched; every linked library listed; credits name them all"

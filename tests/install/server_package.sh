#!/usr/bin/env bash
# usage: server_package.sh BUILD
# Builds zintor-server's Debian package and checks it as a packager would: it holds exactly the install
# rules' server component (the unit under /lib, the configuration under /etc as a conffile), depends on
# the very game build its configuration names as the judge of runs, makes its user in a maintainer script
# that sh reads, passes lintian with no error and no warning, and its server, unit, configuration, manual
# page, copyright and changelog work from the unpacked files.
set -euo pipefail
build=$1
scratch=$(mktemp -d)
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then kill -9 "$server_pid" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackServerConfig.cmake" -B "$scratch/package" >"$scratch/out" 2>&1 ||
    { cat "$scratch/out"; fail "cpack failed"; }
deb=$(echo "$scratch"/package/zintor-server_*.deb)
[ -f "$deb" ] || fail "no zintor-server_*.deb was made"
version=$(dpkg-deb --field "$deb" Version)
fields=$(dpkg-deb --field "$deb" Package Source Section Depends)
for expected in 'Package: zintor-server' 'Source: zintor' 'Section: net' "zintor (= $version)" 'adduser' \
                'libsqlite3-0' 'libpq5' 'libc6'; do
    grep -qF "$expected" <<<"$fields" || fail "the package's control lacks $expected: $fields"
done

# The same files as the server component installs, under /usr but for the unit and the configuration.
cmake --install "$build" --component server --prefix "$scratch/manifest" >/dev/null
wanted=$(cd "$scratch/manifest" && find . -type f | sed 's|^\./lib/systemd/|./lib/systemd/|; t; s|^\./etc/|./etc/|; t; s|^\./|./usr/|' | sort)
packaged=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$packaged" = "$wanted" ] || fail "the package's files differ from the install rules':
$(diff <(echo "$wanted") <(echo "$packaged"))"
# A plain install, and so the game's package, leaves the server out.
cmake --install "$build" --prefix "$scratch/plain" >/dev/null
left_in=$(cd "$scratch/plain" && find . -path '*zintor-server*')
[ -z "$left_in" ] || fail "a plain install holds the server's files: $left_in"

mkdir "$scratch/control" && dpkg-deb --control "$deb" "$scratch/control"
[ "$(cat "$scratch/control/conffiles")" = /etc/zintor-server/config.json ] ||
    fail "the configuration is not the package's one conffile: $(cat "$scratch/control/conffiles")"
for script in postinst postrm; do
    [ -x "$scratch/control/$script" ] || fail "the $script script is not executable"
    sh -n "$scratch/control/$script" || fail "sh cannot read the $script script"
done
tr -d '\\\n' <"$scratch/control/postinst" | grep -q 'adduser --system .* zintor-server' || fail "postinst makes no system user"

lintian --fail-on error,warning "$deb" >"$scratch/out" 2>&1 ||
    { cat "$scratch/out"; fail "lintian finds errors or warnings in the package"; }

dpkg-deb -x "$deb" "$scratch/root"
server=$scratch/root/usr/bin/zintor-server
readelf --section-headers "$server" | grep -q '\.comment' && fail "the packaged server keeps its .comment section"
"$server" --help | grep -q -- '--database' || fail "the packaged server's --help does not list --database"

man=$scratch/root/usr/share/man/man1/zintor-server.1.gz
gzip -t "$man" || fail "the manual page is not a gzip file"
for expected in '^\.SH SYNOPSIS' '^\.SH OPTIONS' 'verify' '^\.SH FILES' '/etc/zintor-server/config.json'; do
    zcat "$man" | grep -q -- "$expected" || fail "the manual page lacks $expected"
done
doc=$scratch/root/usr/share/doc/zintor-server
head -1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
zcat "$doc/changelog.gz" | head -1 | grep -q "^zintor ($version) " || fail "the changelog does not begin with $version"

# The unit, run with the unpacked server, is one systemd reads without a word; it runs as the user the
# maintainer script makes.
unit=$scratch/root/lib/systemd/system/zintor-server.service
grep -qx 'User=zintor-server' "$unit" || fail "the unit does not run as the package's user"
mkdir -p "$scratch/unit/data"
cp "$unit" "$scratch/unit/data/"
bash "$(dirname "$0")/../server/unit_file.sh" "$scratch/unit" "$server" || fail "the packaged unit does not verify"

# The configuration names the packaged game under the id this build's runs carry, and the server starts
# with it and stops cleanly.
config=$scratch/root/etc/zintor-server/config.json
id=$(sed -n 's/.*"id": *"\([^"]*\)".*/\1/p' "$config")
grep -q '"binary": *"/usr/games/zintor"' "$config" || fail "the configuration does not name /usr/games/zintor"
grep -qaF "$id" "$build/zintor" || fail "the configuration's build id $id is not the game's"
"$server" --port 0 --data-dir "$scratch/data" --config "$config" >"$scratch/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    grep -q '^zintor-server: serving ' "$scratch/server.out" && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q '^zintor-server: serving ' "$scratch/server.out" || { cat "$scratch/server.out"; fail "the packaged server did not start with its configuration"; }
kill -TERM "$server_pid"
status=0
wait "$server_pid" || status=$?
server_pid=
[ "$status" -eq 0 ] || { cat "$scratch/server.out"; fail "the packaged server stopped with $status on SIGTERM"; }
echo "server package: its files, control, maintainer scripts, lintian, unit, configuration, manual page and documents"

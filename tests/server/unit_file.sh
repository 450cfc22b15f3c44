#!/usr/bin/env bash
# The service unit (data/zintor-server.service) is one systemd reads without a word, run with the built
# server in place of the installed one.
#   tests/server/unit_file.sh SOURCE_DIR SERVER_BINARY
set -euo pipefail
source_dir=$1 server=$2
scratch=$(mktemp -d /tmp/zintor-unit-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
sed "s|^ExecStart=/usr/bin/zintor-server |ExecStart=$server |" "$source_dir/data/zintor-server.service" \
  >"$scratch/zintor-server.service"
grep -q "^ExecStart=$server " "$scratch/zintor-server.service" || { echo "unit_file: no ExecStart to point at the build" >&2; exit 1; }
if ! out=$(cd "$scratch" && systemd-analyze verify ./zintor-server.service 2>&1) || [ -n "$out" ]; then
  echo "unit_file: systemd-analyze verify finds fault with the unit:" >&2
  echo "$out" >&2
  exit 1
fi
echo "unit_file: the unit verifies"

#!/usr/bin/env bash
# Times the installation of an update archive of about 70 MB (shared libraries
# from /usr/lib, packed here, never committed) against `tar -xzf` of the same
# archive, with hyperfine, and the same installation without its flushes to
# the disk. Prints the means and the ratios.
#   bench/installation.sh [BUILD_DIR]   (default: build-bench, configured here)
set -euo pipefail
cd "$(dirname "$0")/.."
outil=$(bench/outil.sh "${1:-build-bench}" orvane-bench-installation)

travail=$(mktemp -d "${TMPDIR:-/tmp}/orvane-bench-XXXXXX")
trap 'rm -rf "$travail"' EXIT
mkdir -p "$travail/source/orvane/lib"
# About 200 MB of libraries, which gzip to about 70 MB.
total=0
while IFS= read -r -d '' lib; do
  cp -p "$lib" "$travail/source/orvane/lib/"
  total=$((total + $(stat -c %s "$lib")))
  ((total < 200 * 1024 * 1024)) || break
done < <(find /usr/lib/x86_64-linux-gnu /usr/lib -maxdepth 1 -name '*.so*' -type f -print0 | sort -z)
# The program an installation asks for its version first.
printf '#!/bin/sh\necho Orvane 0.0.0\n' > "$travail/source/orvane/orvane"
chmod 755 "$travail/source/orvane/orvane"
tar --format=pax -C "$travail/source" -czf "$travail/archive.tar.gz" orvane
echo "archive: $(du -h "$travail/archive.tar.gz" | cut -f1) gzip, $((total / 1024 / 1024)) MB unpacked"

cd "$travail"
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-json mesures.json \
  --prepare 'rm -rf tar-out && mkdir tar-out' \
  -n 'tar -xzf' 'tar -xzf archive.tar.gz -C tar-out' \
  --prepare 'rm -rf apps && mkdir -p apps/orvane && echo old > apps/orvane/version' \
  -n 'installer' "$outil archive.tar.gz apps/orvane" \
  --prepare 'rm -rf apps && mkdir -p apps/orvane && echo old > apps/orvane/version' \
  -n 'installer sans synchronisation' "$outil --sans-synchronisation archive.tar.gz apps/orvane"
python3 - <<'PY'
import json
r = {m["command"]: m["mean"] for m in json.load(open("mesures.json"))["results"]}
i, s, t = r["installer"], r["installer sans synchronisation"], r["tar -xzf"]
print(f"installer {i:.3f} s, without flushes {s:.3f} s, tar -xzf {t:.3f} s; "
      f"ratio {i / t:.2f}x, flushes +{i - s:.3f} s")
PY

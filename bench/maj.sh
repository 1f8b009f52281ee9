#!/usr/bin/env bash
# Update service figures on a 100 MB archive made here (never committed):
# 1. signature verification ("ED") of the whole file by orvane-bench-maj
#    against `minisign -V` on the same file and signature, with hyperfine;
#    prints both means and the ratio; then the time verification takes once
#    the last byte is in, the digest having been computed as the pieces came;
# 2. peak resident memory of check + download + verification from a loopback
#    HTTPS server, against the archive's size, and the time from the last
#    byte received to verification done in that download;
# 3. peak resident memory of a check against hostile manifests (nested 100,000
#    and 1,000,000 levels, endless) and of a download of an endless archive.
# The test CA (outils/autorite.py) is trusted the system way, through
# outils/confiance.
#   bench/maj.sh [BUILD_DIR]   (default: build-bench, configured here)
set -euo pipefail
cd "$(dirname "$0")/.."
racine=$(pwd)
outil=$(bench/outil.sh "${1:-build-bench}" orvane-bench-maj)

travail=$(mktemp -d "${TMPDIR:-/tmp}/orvane-bench-maj-XXXXXX")
serveur=""
trap '[[ -n $serveur ]] && kill "$serveur" 2>/dev/null; rm -rf "$travail"' EXIT
cd "$travail"
head -c $((100 * 1024 * 1024)) /dev/urandom >archive.tar.gz
minisign -G -W -p cle.pub -s cle.sec >/dev/null
minisign -S -s cle.sec -m archive.tar.gz -x archive.minisig -t $'timestamp:1\tversion:0.4.0' >/dev/null
base64 -w0 cle.pub >cle.b64
base64 -w0 archive.minisig >signature.b64

echo "== verification of a 100 MB archive"
hyperfine --warmup 1 --runs "${RUNS:-10}" --export-json verification.json \
  -n minisign "minisign -V -q -p cle.pub -x archive.minisig -m archive.tar.gz" \
  -n orvane "$outil verifier archive.tar.gz signature.b64 cle.b64 0.4.0" >/dev/null
python3 - <<'PY'
import json
r = {x["command"]: x for x in json.load(open("verification.json"))["results"]}
m, o = r["minisign"], r["orvane"]
cpu = lambda x: x["user"] + x["system"]
print(f"minisign -V : {m['mean']*1000:.1f} ms ± {m['stddev']*1000:.1f} wall, {cpu(m)*1000:.1f} ms CPU")
print(f"orvane      : {o['mean']*1000:.1f} ms ± {o['stddev']*1000:.1f} wall, {cpu(o)*1000:.1f} ms CPU")
print(f"ratio       : {o['mean']/m['mean']:.3f} wall, {cpu(o)/cpu(m):.3f} CPU")
PY
for i in $(seq "${RUNS:-10}"); do
  "$outil" continu archive.tar.gz signature.b64 cle.b64 0.4.0
done | python3 -c '
import statistics, sys
t = [float(l.split()[1]) for l in sys.stdin]
print(f"after the last byte (pieces of 16 KiB): median {statistics.median(t):.3f} ms, max {max(t):.3f} ms")'

echo "== check + download + verification from the loopback server"
python3 "$racine/outils/autorite.py" autorite --nom "Orvane bench CA" --hote localhost --jours 1 >/dev/null
python3 - <<PY
import json
json.dump({"/m": {"status": 200, "body": json.dumps({"version": "0.4.0", "url": "https://localhost:PORT/archive",
  "signature": open("signature.b64").read()})}, "/archive": {"status": 200, "file": "$travail/archive.tar.gz"}},
  open("routes.json", "w"))
PY
# The site ends when its input, held open here, closes.
mkfifo entree sortie
python3 "$racine/outils/site_local.py" --cert autorite/serveur.pem --key autorite/serveur.key \
  --routes routes.json <entree >sortie &
serveur=$!
exec 3>entree
read -r port <sortie
sed -i "s/PORT/$port/" routes.json
confiance() {
  "$racine/outils/confiance" autorite/bundle.crt "$@"
}
for i in 1 2 3; do
  confiance "$outil" chercher "https://localhost:$port/m" cle.b64
done | python3 -c '
import sys
pics, apres = [], []
for ligne in sys.stdin:
    champs = ligne.split()
    pics.append(int(champs[1]) * 1024)
    taille = int(champs[3])
    apres.append(float(champs[5]))
pic = max(pics)
print(f"peak RSS    : {pic / 2**20:.1f} MiB over {len(pics)} runs (max), archive {taille / 2**20:.1f} MiB")
print(f"ratio       : {pic / taille:.2f}")
print(f"after the last byte: {min(apres):.3f} to {max(apres):.3f} ms")'

echo "== hostile peers (each refused; peak RSS of the whole process)"
python3 - <<PY
import json
routes = json.load(open("routes.json"))
bon = json.loads(routes["/m"]["body"])
def avec(valeur):
    return json.dumps(bon)[:-1] + ', "x": ' + valeur + "}"
routes["/profond"] = {"status": 200, "body": avec("[" * 100000 + "]" * 100000)}
routes["/profond-et-long"] = {"status": 200, "body": avec("[" * 1000000 + "]" * 1000000)}
routes["/sans-fin"] = {"status": 200, "repeat": "["}
routes["/m-sans-fin"] = {"status": 200, "body": json.dumps(dict(bon, url=bon["url"].replace("/archive", "/archive-sans-fin")))}
routes["/archive-sans-fin"] = {"status": 200, "repeat": "orvane"}
json.dump(routes, open("routes.json", "w"))
PY
for chemin in profond profond-et-long sans-fin m-sans-fin; do
  sortie=$(confiance "$outil" chercher "https://localhost:$port/$chemin" cle.b64 2>&1 || true)
  pic=$(sed -n 's/.*pic_kio \([0-9]*\).*/\1/p' <<<"$sortie")
  printf '%-16s: peak RSS %s MiB (%s)\n' "$chemin" "$(awk -v k="$pic" 'BEGIN { printf "%.1f", k / 1024 }')" \
    "${sortie#*pic_kio $pic }"
done

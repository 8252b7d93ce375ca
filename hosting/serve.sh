#!/usr/bin/env bash
# Lays out the game's content host from resources/ and serves it with nginx on 127.0.0.1, as a
# live game would meet it. The tables name their addresses by the placeholder "{content.host}",
# which the game fills in from its setting, so the files are served as they are on any port:
# ORBALO_CONTENT_HOST=http://127.0.0.1:PORT points the game at this host.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RES="$ROOT/resources"

usage() {
    cat <<'USAGE'
usage: hosting/serve.sh PORT [FOLDER]
       hosting/serve.sh --layout PORT FOLDER
  PORT [FOLDER]          lay out FOLDER (default: a temporary folder, removed when the server
                         stops), then serve it with nginx on 127.0.0.1:PORT until stopped
                         (Ctrl+C or SIGTERM)
  --layout PORT FOLDER   only lay out FOLDER (the same for every PORT)
  --help                 this text
USAGE
}
fail() {
    echo "serve.sh: $*" >&2
    exit 2
}

layoutOnly=0
case "${1:-}" in
    --help | -h) usage; exit 0 ;;
    --layout) layoutOnly=1; shift ;;
    "") usage >&2; exit 2 ;;
    -*) echo "serve.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
PORT="${1:-}"
[[ -n "$PORT" ]] || { usage >&2; exit 2; }
if ! [[ "$PORT" =~ ^[0-9]+$ ]] || (( 10#$PORT < 1 || 10#$PORT > 65535 )); then
    fail "not a port: $PORT (a number from 1 to 65535)"
fi
(( $# <= 2 )) || fail "too many arguments (see --help)"
PORT=$((10#$PORT))

temporary=""
if [[ -n "${2:-}" ]]; then
    SITE="$2"
    [[ -d "$(dirname "$SITE")" ]] || fail "the folder $(dirname "$SITE") does not exist"
    mkdir -p "$SITE"
else
    (( layoutOnly )) && fail "--layout needs a folder"
    SITE="$(mktemp -d -t orbalo-host.XXXXXX)"
    temporary="$SITE"
fi
SITE="$(cd "$SITE" && pwd)"

nginxPid=""
cleanUp() {
    if [[ -n "$nginxPid" ]] && kill -0 "$nginxPid" 2>/dev/null; then
        kill -TERM "$nginxPid" 2>/dev/null || true
        wait "$nginxPid" 2>/dev/null || true
    fi
    [[ -n "$temporary" ]] && rm -rf "$temporary"
    return 0
}
trap cleanUp EXIT
trap 'echo "serve.sh: stopping" >&2; exit 0' INT TERM HUP

servedHost="http://127.0.0.1:$PORT"

WWW="$SITE/www"
rm -rf "$WWW"
mkdir -p "$WWW/Vantora/config3d/b114a" "$WWW/Vantora/config3d/b114i" \
         "$WWW/Vantora/content/tables" "$WWW/Vantora/content/songs" "$WWW/Vantora/content/charts"

cp "$RES/tables/config_op1.csv" "$WWW/Vantora/config3d/b114a/config_op1.csv"
cp "$RES/tables/config_op1.csv" "$WWW/Vantora/config3d/b114i/config_op1.csv"
for table in songlist.tsv game_items.tsv abtest_cases.txt abtest_collection.json; do
    cp "$RES/tables/$table" "$WWW/Vantora/content/tables/$table"
done
cp "$RES"/content/*.mp3 "$WWW/Vantora/content/songs/"
cp "$RES"/content/*.bin "$WWW/Vantora/content/charts/"
chmod -R a+rX "$SITE"

if (( layoutOnly )); then
    echo "laid out $WWW"
    exit 0
fi

STATE="$SITE/state"
mkdir -p "$STATE"
sed -e "s|@PORT@|$PORT|g" -e "s|@ROOT@|$WWW|g" -e "s|@STATE@|$STATE|g" "$ROOT/hosting/nginx.conf" > "$STATE/nginx.conf"
NGINX="$(command -v nginx || echo /usr/sbin/nginx)"
[[ -x "$NGINX" ]] || fail "nginx is not installed (bash scripts/setup.sh packages installs it)"
: > "$STATE/error.log"
rm -f "$STATE/nginx.pid"
portTaken() { echo "serve.sh: port $PORT is taken by another program; choose another port" >&2; exit 1; }
if (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then portTaken; fi
"$NGINX" -e "$STATE/error.log" -p "$STATE" -c "$STATE/nginx.conf" 2>>"$STATE/error.log" &
nginxPid=$!

# "serving" only once nginx has bound the port: it writes its pid file after opening its
# sockets, and gives up when the port is taken.
bound=0
for _ in $(seq 1 200); do
    kill -0 "$nginxPid" 2>/dev/null || break
    if [[ -s "$STATE/nginx.pid" ]] && (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; then bound=1; break; fi
    if grep -q "Address already in use" "$STATE/error.log"; then break; fi
    sleep 0.05
done
if (( ! bound )); then
    taken=0
    grep -q "Address already in use" "$STATE/error.log" && taken=1
    cleanUp
    nginxPid=""
    (( taken )) && portTaken
    echo "serve.sh: nginx did not start:" >&2
    grep -E "\[(emerg|alert|crit|error)\]" "$STATE/error.log" | tail -n 3 >&2 || true
    exit 1
fi
echo "serving $WWW on $servedHost (Ctrl+C stops)"
echo "the game plays from this host with ORBALO_CONTENT_HOST=$servedHost"
wait "$nginxPid" || true
nginxPid=""

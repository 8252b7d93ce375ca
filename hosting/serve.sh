#!/usr/bin/env bash
# Lays out the game's content host from resources/ and serves it with nginx on 127.0.0.1, as a
# live game would meet it:
#   hosting/serve.sh PORT [FOLDER]      lay out FOLDER (default: a new temporary folder), then
#                                       run nginx in the foreground until stopped
#   hosting/serve.sh --layout PORT FOLDER   only lay out FOLDER
# The tables name their addresses on the content host of resources/settings.json
# ("content.host", http://127.0.0.1:8089); on another port the served copies are rewritten to it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RES="$ROOT/resources"

layoutOnly=0
if [[ "${1:-}" == "--layout" ]]; then layoutOnly=1; shift; fi
PORT="${1:?usage: serve.sh [--layout] PORT [FOLDER]}"
if ! [[ "$PORT" =~ ^[0-9]+$ ]] || (( PORT < 1 || PORT > 65535 )); then
    echo "serve.sh: not a port: $PORT" >&2
    exit 2
fi
if [[ -n "${2:-}" ]]; then
    SITE="$2"
else
    (( layoutOnly )) && { echo "serve.sh: --layout needs a folder" >&2; exit 2; }
    SITE="$(mktemp -d -t orbalo-host.XXXXXX)"
fi
SITE="$(mkdir -p "$SITE" && cd "$SITE" && pwd)"

builtHost="$(sed -n 's/.*"content.host": *"\([^"]*\)".*/\1/p' "$RES/settings.json")"
servedHost="http://127.0.0.1:$PORT"

WWW="$SITE/www"
rm -rf "$WWW"
mkdir -p "$WWW/Vantora/config3d/b114a" "$WWW/Vantora/config3d/b114i" \
         "$WWW/Vantora/content/tables" "$WWW/Vantora/content/songs" "$WWW/Vantora/content/charts"

# Text tables, with their addresses pointed at this host.
copyTable() {
    sed "s|$builtHost|$servedHost|g" "$1" > "$2"
}
copyTable "$RES/tables/config_op1.csv" "$WWW/Vantora/config3d/b114a/config_op1.csv"
copyTable "$RES/tables/config_op1.csv" "$WWW/Vantora/config3d/b114i/config_op1.csv"
for table in songlist.tsv game_items.tsv abtest_cases.txt abtest_collection.json; do
    copyTable "$RES/tables/$table" "$WWW/Vantora/content/tables/$table"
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
echo "serving $WWW on $servedHost"
NGINX="$(command -v nginx || echo /usr/sbin/nginx)"
exec "$NGINX" -e "$STATE/error.log" -p "$STATE" -c "$STATE/nginx.conf"

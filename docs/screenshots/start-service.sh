# Sourced by the screenshot scripts that need the player service: starts gapstrike-server of the
# build folder $1 on 127.0.0.1:$2 with a database in a fresh folder, stops it and removes the folder
# on exit, and waits until it answers. Sets build, bin, out, work, api and online (the game's
# options for playing online against it).
build=$1
bin=$build/gapstrike
out=docs/screenshots
work=$(mktemp -d)
"$build/gapstrike-server" --listen "127.0.0.1:$2" --db "$work/server.db" >"$work/server.log" 2>&1 &
server=$!
trap 'kill $server; wait $server 2>/dev/null || true; rm -rf "$work"' EXIT
api="http://127.0.0.1:$2/api"
for _ in $(seq 100); do curl -sf "$api/parameter" >/dev/null && break; sleep 0.1; done
online="--connection online --server $api"

#!/usr/bin/env bash
# Makes the screenshots of the daily challenge with the game and the player service: today's
# board around a player below the top (nine players clear the day, the player and two more meet a
# fragment), a top run watched on the play screen, and a game over of an attempt with its rank.
# Usage: docs/screenshots/make-daily.sh [build folder]   (run from the repository's root)
set -euo pipefail
. "$(dirname "$0")/start-service.sh" "${1:-build/default}" 18791
day=$(date -u +%F)

# Attempts played offline: the autoplay clears the day; taps every 0.15 s meet a fragment.
attempt() {  # name, first tap (none: the autoplay)
  mkdir -p "$work/$1"
  if [ -z "${2:-}" ]; then how=--autoplay; else
    { printf 'wait %s\n' "$2"; for _ in $(seq 40); do printf 'tap\nwait 0.15\n'; done; echo quit; } > "$work/$1/taps.txt"
    how="--script $work/$1/taps.txt"
  fi
  "$bin" --headless --daily $how --data-dir "$work/$1" >/dev/null 2>&1 || true
  ls "$work/$1"/replays/*.json | head -1
}
player() {  # number, name: registered on the service, its device in $work/device-N
  local guid
  guid=$(printf '5ada%04d-4e5f-4789-abcd-ef0123456789' "$1")
  curl -sf -X POST -H 'Content-Type: application/json' "$api/player" -d "{\"Gold\": 120, \"Guid\": \"$guid\",
    \"Level\": 4, \"Name\": \"$2\", \"NextRewardTime\": \"2026-12-24T03:00:00\", \"OwnedWeapons\": [\"A001\"],
    \"SelectedWeapon\": \"A001\"}" >/dev/null
  mkdir -p "$work/device-$1"
  sqlite3 "$work/device-$1/prefs.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);
    INSERT INTO prefs VALUES('DataContainer.Player.Guid', '$guid'), ('MusicOn', 1), ('SoundOn', 1)"
  echo "$guid"
}
submit() {  # guid, replay file
  python3 -c "import json, sys; print(json.dumps({'Guid': sys.argv[1], 'Replay': json.load(open(sys.argv[2]))}))" \
    "$1" "$2" | curl -sf -X POST -H 'Content-Type: application/json' "$api/daily/$day/runs" --data-binary @- >/dev/null
}
won=$(attempt won)
n=10
for name in Lena Omar Priya Jonas Mei Tariq Sofia Kenji Ines; do submit "$(player $n $name)" "$won"; n=$((n + 1)); done
submit "$(player 1 Nora)" "$(attempt c 1.5)"
submit "$(player 2 Zed)" "$(attempt a 0.3)"
submit "$(player 3 Ruth)" "$(attempt b 0.9)"

printf 'wait 3\npress "Button Daily"\nawait "Row 5 Name" "*"\nframes 2\n' > "$work/board.txt"
"$bin" --headless --seed 4 $online --data-dir "$work/device-1" --script "$work/board.txt" \
  --screenshot "$out/daily_board.png" >/dev/null 2>&1
printf 'wait 3\npress "Button Daily"\nawait "Row 1 Name" Lena\npress "Row 1"\nawait Caption "Watching Lena"\nwait 20\n' \
  > "$work/watch.txt"
"$bin" --headless --seed 4 $online --data-dir "$work/device-1" --script "$work/watch.txt" \
  --screenshot "$out/daily_watch.png" >/dev/null 2>&1
player 4 Ann >/dev/null
{ printf 'wait 3\npress "Button Daily"\nframes 2\npress "Button Daily Play"\nwait 0.6\n'
  for _ in $(seq 40); do printf 'tap\nwait 0.15\n'; done
  printf 'await Title "GAME OVER"\nawait "Daily Result" "Rank *"\nwait 0.5\n'; } > "$work/game_over.txt"
"$bin" --headless --seed 4 $online --data-dir "$work/device-4" --script "$work/game_over.txt" \
  --screenshot "$out/daily_game_over.png" >/dev/null 2>&1
echo "daily screenshots written to $out"

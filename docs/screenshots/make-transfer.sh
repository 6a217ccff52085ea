#!/usr/bin/env bash
# Makes the screenshots of moving a profile to another device, with the game and the player
# service: Ada's transfer code in Settings; then, on a device whose storage was cleared, a code
# typed with a mistake, and the right code waiting for the player to confirm.
# Usage: docs/screenshots/make-transfer.sh [build folder]   (run from the repository's root)
set -euo pipefail
. "$(dirname "$0")/start-service.sh" "${1:-build/default}" 18790

# Ada, on the service, and a device that keeps her identifier.
guid=5ada0001-4e5f-4789-abcd-ef0123456789
code=2TV-800-2KJ-Z8Y-4TQ-KFF-04H-MAS-W9E  # the transfer code of $guid
curl -sf -X POST -H 'Content-Type: application/json' "$api/player" -d "{\"Gold\": 412, \"Guid\": \"$guid\",
  \"Level\": 6, \"Name\": \"Ada\", \"NextRewardTime\": \"2026-12-24T03:00:00\", \"OwnedWeapons\": [\"A001\"],
  \"SelectedWeapon\": \"A001\"}" >/dev/null
mkdir -p "$work/ada"
sqlite3 "$work/ada/prefs.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);
  INSERT INTO prefs VALUES('DataContainer.Player.Guid', '$guid'), ('MusicOn', 1), ('SoundOn', 1)"
printf 'wait 3\npress "Nav Settings"\nwait 1\n' > "$work/settings.txt"
"$bin" --headless --seed 4 $online --data-dir "$work/ada" --script "$work/settings.txt" \
  --screenshot "$out/transfer_code.png" >/dev/null 2>&1

# A device with no player: a code with one character mistyped, then the right one.
entry() {  # name, code typed
  rm -rf "$work/new"
  printf 'wait 3\ntype "Input Transfer Code" "%s"\npress "Button Use Code"\nwait 0.5\n' "$2" > "$work/$1.txt"
  "$bin" --headless --seed 4 $online --data-dir "$work/new" --script "$work/$1.txt" \
    --screenshot "$out/$1.png" >/dev/null 2>&1
}
entry transfer_wrong "${code/KFF/KEF}"
entry transfer_entry "$code"
echo "transfer screenshots written to $out"

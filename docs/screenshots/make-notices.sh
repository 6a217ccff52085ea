#!/usr/bin/env bash
# Makes the screenshots of the menu's notices about the saved game, with the game itself: a
# registered player whose profile meets each fault (a value in the store that cannot be read, the
# service down with and without the copy kept here, a read-only data folder, a store another
# program holds locked).
# Usage: docs/screenshots/make-notices.sh [build folder]   (run from the repository's root, as root
# for the read-only mount)
set -euo pipefail
bin=$(realpath "${1:-build/default}/gapstrike")
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
down="http://127.0.0.1:9/api"  # nothing listens there

# A player named Ada, registered through the menu and at level 6 after the autoplay.
printf 'wait 3\ntype "Input Player Name" Ada\npress "Button Register"\nwait 1.5\n' > "$work/register.txt"
"$bin" --headless --seed 4 --data-dir "$work/ada" --script "$work/register.txt" >/dev/null 2>&1
"$bin" --headless --seed 1 --screen Game --autoplay --levels 6 --data-dir "$work/ada" >/dev/null 2>&1

menu() {  # name, data folder, more options
  "$bin" --headless --seed 4 --data-dir "$2" --frames 200 --screenshot "$out/$1.png" ${3:-} >/dev/null 2>&1
}

# Offline: the stored gold holds a text.
cp -r "$work/ada" "$work/unreadable"
sqlite3 "$work/unreadable/prefs.db" "UPDATE prefs SET value = 'lots' WHERE key = 'DataContainer.Player.Gold'"
menu notice_unreadable "$work/unreadable"

# Online with the service down: the copy of the last profile kept here, then none at all.
guid=$(sqlite3 "$work/ada/prefs.db" "SELECT value FROM prefs WHERE key = 'DataContainer.Player.Guid'")
record=$(printf '{"Gold": 412, "Guid": "%s", "Level": 6, "Name": "Ada", "NextRewardTime": "2026-12-24T03:00:00", "OwnedWeapons": ["A001"], "SelectedWeapon": "A001"}' "$guid")
mkdir -p "$work/online" "$work/none"
for d in online none; do
  sqlite3 "$work/$d/prefs.db" "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);
    INSERT INTO prefs VALUES('DataContainer.Player.Guid', '$guid'), ('MusicOn', 1), ('SoundOn', 1)"
done
sqlite3 "$work/online/prefs.db" "INSERT INTO prefs VALUES('Service.Player.LocalCopy', '$record')"
menu notice_offline "$work/online" "--connection online --server $down"
menu notice_not_loaded "$work/none" "--connection online --server $down"

# A read-only data folder (a read-only mount, which stops root too).
cp -r "$work/ada" "$work/readonly"
unshare -m sh -c "mount --bind -o ro '$work/readonly' '$work/readonly' &&
  '$bin' --headless --seed 4 --data-dir '$work/readonly' --frames 200 --screenshot '$PWD/$out/notice_read_only.png' >/dev/null 2>&1"
# Another program holds the store locked while the menu saves: the save is kept and tried again.
cp -r "$work/ada" "$work/locked"
(echo "BEGIN EXCLUSIVE;"; sleep 30) | sqlite3 "$work/locked/prefs.db" &
holder=$!
sleep 1
menu notice_not_saved "$work/locked"
kill "$holder" 2>/dev/null || true
echo "notice screenshots written to $out"

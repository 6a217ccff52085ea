#!/usr/bin/env bash
# The installed game runs from wherever its prefix is moved: installs the build into a temporary
# prefix, moves the prefix, and plays three levels headless from there, reading the moved assets
# (and the moved verifier confirms a daily attempt the moved game recorded).
# Without them it ends with one line naming where it looked. Usage: moved-install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/installed" --strip >/dev/null  # stripped: a small disk holds it
mv "$work/installed" "$work/moved"
game="$work/moved/bin/gapstrike"
for f in bin/gapstrike bin/gapstrike-verify share/gapstrike/screens/Game.json share/applications/gapstrike.desktop \
         share/icons/hicolor/256x256/apps/gapstrike.png; do
  [ -e "$work/moved/$f" ] || { echo "not installed: $f"; exit 1; }
done

out=$(env -u GAPSTRIKE_ASSETS "$game" --headless --seed 1 --screen Game --autoplay --levels 3 --data-dir "$work/data" 2>&1)
echo "$out" | grep -q "^autoplay: level 0 -> 3, " || { echo "the moved game did not play three levels:"; echo "$out"; exit 1; }

# The moved verifier plays the moved game's daily attempt again from the same assets.
"$game" --headless --daily --date 2027-01-02 --autoplay --data-dir "$work/daily" >/dev/null 2>&1
replay=$(tr -d '\n' < "$(ls "$work"/daily/replays/*.json | head -1)")
answer=$(printf '{"day":"2027-01-02","replay":%s}\n' "$replay" | env -u GAPSTRIKE_ASSETS "$work/moved/bin/gapstrike-verify")
case $answer in '{"ok":true,'*) ;; *) echo "the moved verifier answered: $answer"; exit 1 ;; esac

mv "$work/moved/share/gapstrike" "$work/assets-elsewhere"
set +e
out=$(env -u GAPSTRIKE_ASSETS "$game" --headless --frames 1 --data-dir "$work/data" 2>&1)
status=$?
set -e
[ $status -eq 2 ] && echo "$out" | grep -q "no assets in '$work/moved/share/gapstrike'" ||
  { echo "without its assets the moved game said (status $status):"; echo "$out"; exit 1; }
GAPSTRIKE_ASSETS="$work/assets-elsewhere" "$game" --headless --frames 1 --data-dir "$work/data" >/dev/null 2>&1 ||
  { echo "GAPSTRIKE_ASSETS was not followed"; exit 1; }
"$game" --assets "$work/assets-elsewhere" --headless --frames 1 --data-dir "$work/data" >/dev/null 2>&1 ||
  { echo "--assets was not followed"; exit 1; }
echo "installed, moved, played three levels and verified a daily attempt"

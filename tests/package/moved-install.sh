#!/usr/bin/env bash
# The installed game runs from wherever its prefix is moved: installs the build into a temporary
# prefix, moves the prefix, and plays three levels headless from there, reading the moved assets.
# Without them it ends with one line naming where it looked. Usage: moved-install.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
game="$work/moved/bin/gapstrike"
for f in bin/gapstrike share/gapstrike/screens/Game.json share/applications/gapstrike.desktop \
         share/icons/hicolor/256x256/apps/gapstrike.png; do
  [ -e "$work/moved/$f" ] || { echo "not installed: $f"; exit 1; }
done

out=$(env -u GAPSTRIKE_ASSETS "$game" --headless --seed 1 --screen Game --autoplay --levels 3 --data-dir "$work/data" 2>&1)
echo "$out" | grep -q "^autoplay: level 0 -> 3, " || { echo "the moved game did not play three levels:"; echo "$out"; exit 1; }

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
echo "installed, moved and played three levels"

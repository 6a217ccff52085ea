#!/usr/bin/env bash
# Makes the README's screenshots with the game itself: headless runs with a fixed seed, a
# registered player, scripts that play to the moment shown, and --screenshot for the last frame.
# Usage: docs/screenshots/make.sh [build folder]   (run from the repository's root)
set -euo pipefail
bin=${1:-build/default}/gapstrike
out=docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A player named Ada, registered through the menu.
printf 'wait 3\ntype "Input Player Name" Ada\npress "Button Register"\nwait 1.5\n' > "$work/register.txt"
"$bin" --headless --seed 4 --data-dir "$work/ada" --script "$work/register.txt" --screenshot "$out/menu.png" >/dev/null 2>&1

# The first level, a moment into it; the game-over and level-up panels (the taps are timed to
# the seeded shield: the first two pass its gaps, the third meets a fragment).
shot() {  # name, seed, script text
  rm -rf "$work/run" && cp -r "$work/ada" "$work/run"
  printf "$3" > "$work/$1.txt"
  "$bin" --headless --seed "$2" --screen Game --data-dir "$work/run" --script "$work/$1.txt" --screenshot "$out/$1.png" >/dev/null 2>&1
}
shot play 2 'wait 1.6\n'  # a new player's first level shows the first-time hint
shot pause 2 'wait 1.6\npress "Pause Button"\nwait 0.5\n'
shot hit 1 'wait 1.2\ntap 0.5 0.9\nwait 0.25\n'  # the first throw passes a gap and hits
shot game_over 3 'wait 1\ntap 0.5 0.9\nwait 0.7\ntap 0.5 0.9\nwait 0.7\ntap 0.5 0.9\nwait 1\nexpect Title "GAME OVER"\n'
shot level_up 1 'wait 1.2\ntap 0.5 0.9\nwait 5\ntap 0.5 0.9\nwait 1.9\nexpect Title "LEVEL UP!"\n'

# A player with a long name, in the play screen's header.
printf 'wait 3\ntype "Input Player Name" "Bartholomew Gray"\npress "Button Register"\nwait 1.5\n' > "$work/long.txt"
"$bin" --headless --seed 4 --data-dir "$work/long" --script "$work/long.txt" >/dev/null 2>&1
"$bin" --headless --seed 2 --screen Game --data-dir "$work/long" --frames 60 --screenshot "$out/long_name.png" >/dev/null 2>&1

# Names in every script: emoji in colour, Arabic joined and right to left, Chinese.
name() {  # picture, name
  rm -rf "$work/name"
  printf 'wait 3\ntype "Input Player Name" "%s"\npress "Button Register"\nwait 1.5\n' "$2" > "$work/name.txt"
  "$bin" --headless --seed 4 --data-dir "$work/name" --script "$work/name.txt" --screenshot "$out/$1.png" >/dev/null 2>&1
}
name name_emoji "Mia 😀🎮"
name name_arabic "محمد علي"
name name_cjk "王小明"

# The comfort settings in the menu, and with larger text on.
rm -rf "$work/run" && cp -r "$work/ada" "$work/run"
printf 'wait 3\npress "Nav Settings"\nwait 1\n' > "$work/settings.txt"
"$bin" --headless --seed 4 --data-dir "$work/run" --script "$work/settings.txt" --screenshot "$out/settings.png" >/dev/null 2>&1
printf 'wait 3\npress "Nav Settings"\nwait 1\npress "Larger Text"\nwait 0.5\n' > "$work/larger.txt"
"$bin" --headless --seed 4 --data-dir "$work/run" --script "$work/larger.txt" --screenshot "$out/larger_text.png" >/dev/null 2>&1

# The map of a player three levels in: the cleared levels ticked, a pin on the level played.
rm -rf "$work/run" && cp -r "$work/ada" "$work/run"
"$bin" --headless --seed 1 --screen Game --autoplay --levels 3 --data-dir "$work/run" >/dev/null 2>&1
printf 'wait 3\npress "Nav Map"\nwait 1\n' > "$work/map.txt"
"$bin" --headless --seed 4 --data-dir "$work/run" --script "$work/map.txt" --screenshot "$out/map.png" >/dev/null 2>&1

# Later chapters: the autoplay plays up to the level, then a moment of it is drawn.
level() {  # name, levels to play
  rm -rf "$work/run" && cp -r "$work/ada" "$work/run"
  "$bin" --headless --seed 1 --screen Game --autoplay --levels "$2" --data-dir "$work/run" >/dev/null 2>&1
  "$bin" --headless --seed 2 --screen Game --frames 100 --data-dir "$work/run" --screenshot "$out/$1.png" >/dev/null 2>&1
}
level boss 10
level desert 14
level frost_boss 35
echo "screenshots written to $out"

#include "app/GameMain.h"

#include <cstdio>

int RunGame(int argc, char** argv) {
  std::puts("gapstrike: the game is being built");
  return 0;
}

// gapstrike: the game executable.
#include "app/GameMain.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }

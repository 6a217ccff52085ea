// Registers the menu's components with the engine's reflection, so the menu screen and its
// templates can name them.
#pragma once

void RegisterMenuTypes();
// Registers every component the game's screens can name: the engine's and every game folder's.
void RegisterAllTypes();

/*
 * Loads the screen named in its Screen field when started.
 */
#include "game/ScreenOpener.h"

#include "core/World.h"

void ScreenOpener::Start() { GetWorld()->LoadScreen(Screen); }

void ScreenOpener::Reflect(engine::TypeBuilder<ScreenOpener>& t) { t.Field("Screen", &ScreenOpener::Screen); }

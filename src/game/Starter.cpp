// Opening the play screen from a button (see Starter.h).
#include "game/Starter.h"

#include <memory>

#include "core/World.h"

void Starter::StartGame() { GetWorld()->LoadScreen("Game"); }

void Starter::Reflect(engine::TypeBuilder<Starter>& t) { t.Operation("StartGame", &Starter::StartGame); }

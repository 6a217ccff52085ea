// The world's step of the save retries (see SaveRetries.h).
#include "data/SaveRetries.h"

#include "data/DailySubmissions.h"
#include "data/PlayerStoreSaver.h"
#include "data/PlayerSync.h"

namespace Service {

void SaveRetries::EndOfFrame() {
  PlayerStoreSaver::Tick();
  PlayerSync::Tick();
  DailySubmissions::Tick();
}

void SaveRetries::Begin() {
  if (engine::World* world = engine::World::Current()) world->GetSystem<SaveRetries>();
}

}  // namespace Service

// SaveRetries: the world's step that tries kept saves again: the offline save the store refused
// (PlayerStoreSaver), the online save the service has not taken (PlayerSync) and the daily
// attempts still to be sent (DailySubmissions). It runs at the
// end of every frame, after the frame's own saves, and each try holds the frame only as long as
// the store's short lock wait. Made on the current world by the first save that has to be kept.
#pragma once
#include "core/World.h"

namespace Service {

class SaveRetries : public engine::System {
 public:
  explicit SaveRetries(engine::World&) {}
  void EndOfFrame() override;
  // Makes sure the current world (if any) runs the retries.
  static void Begin();
};

}  // namespace Service

// engine::HttpResults: the world's step that hands finished requests their outcomes. It runs in
// the systems' input step at the start of every frame, so an outcome arrives like the frame's
// input and every callback of that frame sees it. HttpClient::Start makes it on the current world.
#pragma once
#include "core/World.h"

namespace engine {

class HttpResults : public System {
 public:
  explicit HttpResults(World&) {}
  void TakeInput() override;
  // Makes sure the current world (if any) delivers the outcomes.
  static void Begin();
};

}  // namespace engine

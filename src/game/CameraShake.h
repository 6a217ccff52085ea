// CameraShake: a short shake of the play screen's camera, for hits. The camera moves around its
// place by a few hundredths of the view, less and less until the shake ends; game time drives it,
// so a pause holds it. The offsets follow a fixed pattern (the shared random source belongs to the
// shield, whose draws must not change). While it shakes the camera also looks a little closer, by
// as much as the largest offset can move the view, so the shaken view stays inside the resting
// one and its edges always show the scene, never the clear colour beyond the background.
#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"

class CameraShake : public engine::Component {
 public:
  static engine::Ref<CameraShake> Instance;  // the play screen's camera

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Shakes by up to `strength` world units for `seconds`; a stronger shake replaces a weaker one.
  void Shake(float strength, float seconds);
  bool Shaking() const { return _left > 0; }

  static void Reflect(engine::TypeBuilder<CameraShake>&) {}

 private:
  void place(engine::Vec3 offset, float closer);

  engine::Vec3 _rest{0, 0, 0};
  float _restSize = 0;  // the camera's orthographic size at rest
  float _strength = 0, _duration = 0, _left = 0;
};

// The camera's hit shake (see CameraShake.h).
#include "game/CameraShake.h"

#include <cmath>
#include <vector>

#include "core/Object.h"
#include "core/Time.h"
#include "render/Camera.h"

engine::Ref<CameraShake> CameraShake::Instance;

void CameraShake::Awake() { Instance = this; }

void CameraShake::Start() {
  _rest = GetObject().localPosition;
  if (const auto* camera = GetComponent<engine::Camera>()) _restSize = camera->orthographicSize;
}

void CameraShake::Shake(float strength, float seconds) {
  if (_left > 0 && strength < _strength * (_left / _duration)) return;  // the current one is stronger
  _strength = strength;
  _duration = _left = seconds;
}

void CameraShake::LateUpdate() {
  if (_left <= 0) return;
  _left -= engine::Time::DeltaTime();
  if (_left <= 0) {
    place({0, 0, 0}, 0);
    return;
  }
  // Two unrelated frequencies per axis, fading out linearly; each axis stays within k.
  const float t = _duration - _left;
  const float k = _strength * (_left / _duration);
  const float x = std::sin(t * 71.0f) * 0.7f + std::sin(t * 43.0f + 1.3f) * 0.3f;
  const float y = std::sin(t * 59.0f + 0.7f) * 0.7f + std::sin(t * 37.0f + 2.1f) * 0.3f;
  // The view is 9 wide for 16 high: a sideways move of k needs the height to shrink by k * 16 / 9.
  place({x * k, y * k, 0}, k * 16.0f / 9.0f);
}

void CameraShake::place(engine::Vec3 offset, float closer) {
  GetObject().localPosition = _rest + offset;
  if (auto* camera = GetComponent<engine::Camera>()) camera->orthographicSize = _restSize - closer;
}

// The camera's hit shake (see CameraShake.h).
#include "game/CameraShake.h"

#include <cmath>

#include "core/Time.h"

engine::Ref<CameraShake> CameraShake::Instance;

void CameraShake::Awake() { Instance = this; }

void CameraShake::Start() { _rest = GetObject().localPosition; }

void CameraShake::Shake(float strength, float seconds) {
  if (_left > 0 && strength < _strength * (_left / _duration)) return;  // the current one is stronger
  _strength = strength;
  _duration = _left = seconds;
}

void CameraShake::LateUpdate() {
  if (_left <= 0) return;
  _left -= engine::Time::DeltaTime();
  if (_left <= 0) {
    GetObject().localPosition = _rest;
    return;
  }
  // Two unrelated frequencies per axis, fading out linearly.
  const float t = _duration - _left;
  const float k = _strength * (_left / _duration);
  const float x = std::sin(t * 71.0f) * 0.7f + std::sin(t * 43.0f + 1.3f) * 0.3f;
  const float y = std::sin(t * 59.0f + 0.7f) * 0.7f + std::sin(t * 37.0f + 2.1f) * 0.3f;
  GetObject().localPosition = _rest + engine::Vec3{x * k, y * k, 0};
}

// The comfort settings, their store keys and their reset (see ComfortSettings.h).
#include "common/ComfortSettings.h"

#include <string>

#include "core/ProcessState.h"
#include "input/MotionPreference.h"
#include "store/KeyValueStore.h"
#include "ui/Label.h"

bool ComfortSettings::IsVibrationOn = true;
bool ComfortSettings::IsReducedMotion = false;
bool ComfortSettings::IsLargeText = false;

namespace {
const bool registered = engine::ProcessState::Register([] {
  ComfortSettings::IsVibrationOn = true;
  ComfortSettings::IsReducedMotion = false;
  ComfortSettings::IsLargeText = false;
});

// The stored flag, or `fallback` written under the key when there is none.
bool stored(const std::string& key, bool fallback) {
  if (engine::KeyValueStore::HasKey(key)) return engine::KeyValueStore::GetInt(key) == 1;
  if (!engine::KeyValueStore::IsReadOnly()) engine::KeyValueStore::SetInt(key, fallback ? 1 : 0);
  return fallback;
}

void applyTextScale() { engine::Label::TextScale(ComfortSettings::IsLargeText ? ComfortSettings::LargeTextScale : 1); }
}  // namespace

void ComfortSettings::Load() {
  (void)registered;
  IsVibrationOn = stored(VibrationKey, true);
  IsReducedMotion = stored(ReducedMotionKey, engine::MotionPreference::Reduced());
  IsLargeText = stored(LargeTextKey, false);
  applyTextScale();
}

void ComfortSettings::SetLargeText(bool on) {
  IsLargeText = on;
  applyTextScale();
}

// The comfort settings, their store keys and their reset (see ComfortSettings.h).
#include "common/ComfortSettings.h"

#include "core/ProcessState.h"
#include "input/MotionPreference.h"
#include "store/KeyValueStore.h"
#include "ui/Label.h"

bool ComfortSettings::IsVibrationOn = true;
bool ComfortSettings::IsReducedMotion = false;
bool ComfortSettings::IsLargeText = false;

namespace {
const char* const kVibration = "VibrationOn";
const char* const kReducedMotion = "ReducedMotion";
const char* const kLargeText = "LargeText";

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

void keep(const std::string& key, bool on) { engine::KeyValueStore::SetInt(key, on ? 1 : 0); }

void applyTextScale() { engine::Label::TextScale(ComfortSettings::IsLargeText ? ComfortSettings::LargeTextScale : 1); }
}  // namespace

void ComfortSettings::Load() {
  (void)registered;
  IsVibrationOn = stored(kVibration, true);
  IsReducedMotion = stored(kReducedMotion, engine::MotionPreference::Reduced());
  IsLargeText = stored(kLargeText, false);
  applyTextScale();
}

void ComfortSettings::SetVibration(bool on) {
  keep(kVibration, on);
  IsVibrationOn = on;
}

void ComfortSettings::SetReducedMotion(bool on) {
  keep(kReducedMotion, on);
  IsReducedMotion = on;
}

void ComfortSettings::SetLargeText(bool on) {
  keep(kLargeText, on);
  IsLargeText = on;
  applyTextScale();
}

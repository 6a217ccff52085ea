// The state fingerprint (see StateHash.h).
#include "core/StateHash.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace engine {

// Takes the bytes lowest first, so the result does not depend on the machine's byte order: 0x0102
// enters as 02, 01, then six zeros.
void StateHash::Add(uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    _value ^= (v >> (8 * i)) & 0xffu;
    _value *= 1099511628211ull;
  }
}

void StateHash::Add(float v) {
  uint32_t bits = 0;  // std::bit_cast is missing from the browser build's library
  // Equal floats with different bits, such as 0 and -0, give different fingerprints.
  std::memcpy(&bits, &v, sizeof bits);
  Add(static_cast<uint64_t>(bits));
}

void StateHash::Add(Vec3 v) {
  Add(v.x);
  Add(v.y);
  Add(v.z);
}

// Visits each object before its children, so reordering differing siblings changes the result.
void StateHash::AddTree(const Object& o) {
  Add(static_cast<uint64_t>(o.ActiveSelf()));
  Add(o.localPosition);
  Add(Vec3{0, 0, o.LocalRotationZ()});
  Add(o.localScale);
  for (const auto& c : o.Components()) Add(static_cast<uint64_t>(c->Enabled()));
  for (const auto& child : o.Children()) AddTree(*child);
}

std::string StateHash::Hex() const {
  // Sixteen digits and the terminating zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(_value));
  return text;
}

}  // namespace engine

// engine::StateHash: a 64-bit fingerprint (FNV-1a) of a simulation's state, to prove that two runs
// of the same seed and inputs ended in the same state bit for bit. Floats are taken by their bits.
//
//   engine::StateHash h;
//   h.AddTree(gameObject);
//   h.Add(static_cast<uint32_t>(state));
//   std::string text = h.Hex();
#pragma once
#include <cstdint>
#include <string>

#include "core/Types.h"

namespace engine {

class Object;

class StateHash {
 public:
  void Add(uint64_t value);
  void Add(float value);
  void Add(Vec3 v);
  // An object tree: each object's own active flag and local transform, each component's enabled
  // flag, children in order.
  void AddTree(const Object& root);
  uint64_t Value() const { return _value; }
  std::string Hex() const;  // 16 lower-case hexadecimal digits

 private:
  uint64_t _value = 14695981039346656037ull;
};

}  // namespace engine

// A weapon record: only its name. Declared with the data records; nothing uses it yet.
#pragma once
#include <string>
#include <tuple>

#include "data/Base.h"
#include "data/JsonRecord.h"

namespace DataContainer {

class Weapon : public Base {
 public:
  Weapon() = default;
  std::string Name;

  static auto Fields() { return std::make_tuple(Utils::Field{"Name", &Weapon::Name}); }
};

}  // namespace DataContainer

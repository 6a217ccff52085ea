// Record conversion and the JSON text of any object.
#pragma once
#include <optional>
#include <string>

#include "data/Base.h"
#include "data/JsonRecord.h"

namespace Utils {

class Data {
 public:
  // A conversion of a data record to T that nothing needs yet: always no value.
  template <class T>
  static std::optional<T> FillTo(const DataContainer::Base& data) {
    return std::nullopt;
  }

  // Compact JSON text of the object's public data members (its Fields()), or of a plain value.
  template <class T>
  static std::string SerializeObject(const T& obj) {
    return JsonRecord::Dump(JsonRecord::Write(obj));
  }
};

}  // namespace Utils

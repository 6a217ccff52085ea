// A dynamically typed value: what data contexts store, what reflected properties read and write.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/Types.h"

namespace engine {

class Sprite;
struct Value;

// Base of shared objects that can travel inside a Value (an observable list, a record...).
class Dynamic {
 public:
  virtual ~Dynamic() = default;
  // The public properties of the object's actual type, in declaration order.
  virtual std::vector<std::pair<std::string, Value>> Properties() const;
};

struct Value {
  using Variant = std::variant<std::monostate, bool, int32_t, float, double, std::string, Color, Vec2, Vec3,
                               const Sprite*, std::shared_ptr<Dynamic>>;
  Variant v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(int32_t i) : v(i) {}
  Value(float f) : v(f) {}
  Value(double d) : v(d) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(Color c) : v(c) {}
  Value(Vec2 p) : v(p) {}
  Value(Vec3 p) : v(p) {}
  Value(const Sprite* s) : v(s) {}
  template <class T, class = std::enable_if_t<std::is_base_of_v<Dynamic, T>>>
  Value(std::shared_ptr<T> d) : v(std::shared_ptr<Dynamic>(std::move(d))) {}

  bool IsAbsent() const { return std::holds_alternative<std::monostate>(v); }
  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(v);
  }
  template <class T>
  const T& As() const {
    return std::get<T>(v);
  }
  // The object inside, cast to T, or null.
  template <class T>
  std::shared_ptr<T> AsObject() const {
    if (auto p = std::get_if<std::shared_ptr<Dynamic>>(&v)) return std::dynamic_pointer_cast<T>(*p);
    return nullptr;
  }
  // Plain text form: integers in decimal, text as is, booleans "True"/"False".
  std::string ToText() const;
  friend bool operator==(const Value& a, const Value& b) { return a.v == b.v; }
};

}  // namespace engine

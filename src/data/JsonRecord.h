// The JSON reader and writer for plain records. C++ has no reflection, so a record lists its
// public fields once, in declaration order, in a static Fields() function:
//
//   static auto Fields() { return std::make_tuple(Utils::Field{"Code", &Parameter::Code}, ...); }
//
// Members are matched to fields by exact, case-sensitive name; on reading, members without a field
// are ignored and fields without a member keep their value; fields are written in declaration
// order. Field types: records, texts, numbers, booleans, std::vector and std::optional of them.
#pragma once
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Utils {

template <class C, class F>
struct Field {
  const char* Name;
  F C::*Pointer;
};
template <class C, class F>
Field(const char*, F C::*) -> Field<C, F>;

template <class T>
concept Record = requires {
  T::Fields();
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

class JsonRecord {
 public:
  using Json = nlohmann::ordered_json;

  template <class T>
  static Json Write(const T& value) {
    if constexpr (Record<T>) {
      Json j = Json::object();
      std::apply([&](const auto&... f) { ((j[f.Name] = Write(value.*(f.Pointer))), ...); }, T::Fields());
      return j;
    } else if constexpr (detail::IsVector<T>::value) {
      Json j = Json::array();
      for (const auto& e : value) j.push_back(Write(e));
      return j;
    } else if constexpr (detail::IsOptional<T>::value) {
      return value ? Write(*value) : Json();
    } else {
      return Json(value);
    }
  }

  // Fails with std::invalid_argument naming the member whose JSON type does not fit its field.
  template <class T>
  static void Read(const Json& j, T& value) {
    if constexpr (Record<T>) {
      if (!j.is_object()) throw std::invalid_argument("expected an object, got " + std::string(j.type_name()));
      std::apply([&](const auto&... f) { (readMember(j, f.Name, value.*(f.Pointer)), ...); }, T::Fields());
    } else if constexpr (detail::IsVector<T>::value) {
      if (!j.is_array()) throw std::invalid_argument("expected an array, got " + std::string(j.type_name()));
      T items;
      items.reserve(j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        typename T::value_type e{};
        try {
          Read(j[i], e);
        } catch (const std::invalid_argument& err) {
          throw std::invalid_argument("element " + std::to_string(i) + ": " + err.what());
        }
        items.push_back(std::move(e));
      }
      value = std::move(items);
    } else if constexpr (detail::IsOptional<T>::value) {
      if (j.is_null()) {
        value.reset();
      } else {
        typename T::value_type v{};
        Read(j, v);
        value = std::move(v);
      }
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) throw std::invalid_argument("expected a boolean, got " + std::string(j.type_name()));
      value = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) throw std::invalid_argument("expected an integer, got " + describe(j));
      bool fits =
          j.is_number_unsigned()
              ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
              : j.get<int64_t>() >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                    (std::is_unsigned_v<T> || j.get<int64_t>() <= static_cast<int64_t>(std::numeric_limits<T>::max()));
      if (!fits) throw std::invalid_argument("integer " + j.dump() + " is out of range");
      value = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) throw std::invalid_argument("expected a number, got " + std::string(j.type_name()));
      value = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) throw std::invalid_argument("expected a string, got " + std::string(j.type_name()));
      value = j.get<std::string>();
    } else {
      try {
        value = j.get<T>();
      } catch (const nlohmann::json::exception& e) {
        throw std::invalid_argument(e.what());
      }
    }
  }

  template <class T>
  static T ReadNew(const Json& j) {
    T value{};
    Read(j, value);
    return value;
  }

  // Parses JSON text; fails with std::invalid_argument on text that is not valid JSON.
  static Json Parse(std::string_view text) {
    try {
      return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
      throw std::invalid_argument(std::string("not valid JSON: ") + e.what());
    }
  }

  // Text of a JSON value; invalid UTF-8 in texts is replaced rather than failing.
  static std::string Dump(const Json& j, int indent = -1) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  // The names of a record's fields, in declaration order.
  template <Record T>
  static std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    std::apply([&](const auto&... f) { (names.emplace_back(f.Name), ...); }, T::Fields());
    return names;
  }

 private:
  static std::string describe(const Json& j) { return j.is_number() ? "the number " + j.dump() : j.type_name(); }

  template <class F>
  static void readMember(const Json& j, const char* name, F& field) {
    auto it = j.find(name);
    if (it == j.end()) return;
    try {
      Read(*it, field);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("member \"") + name + "\": " + e.what());
    }
  }
};

}  // namespace Utils

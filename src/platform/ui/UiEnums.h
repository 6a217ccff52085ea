// The enumerations of the UI components, readable in descriptions by name ("MiddleCenter") or by
// value (4).
#pragma once
#include <array>
#include <string>

#include "core/Reflection.h"

namespace engine {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1 };
// Where text sits in its rectangle: row (upper, middle, lower) times column (left, centre, right).
enum class TextAlignment {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

template <class E>
struct EnumNames;
template <>
struct EnumNames<ImageType> {
  static constexpr std::array<const char*, 2> names{"Simple", "Filled"};
};
template <>
struct EnumNames<FillMethod> {
  static constexpr std::array<const char*, 2> names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array<const char*, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct EnumNames<GridCorner> {
  static constexpr std::array<const char*, 4> names{"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <>
struct EnumNames<GridAxis> {
  static constexpr std::array<const char*, 2> names{"Horizontal", "Vertical"};
};
template <>
struct EnumNames<GridConstraint> {
  static constexpr std::array<const char*, 3> names{"Flexible", "FixedColumnCount", "FixedRowCount"};
};

// Reads an enumeration from its name or its value; anything else fails naming the choices.
template <class E>
struct NamedEnumCodec : FieldCodecBase<E> {
  static void Read(const Json& j, E& out, LoadContext& c) {
    const auto& names = EnumNames<E>::names;
    out = static_cast<E>(ReadEnumName(j, names.data(), names.size(), c));
  }
};
template <>
struct FieldCodec<ImageType> : NamedEnumCodec<ImageType> {};
template <>
struct FieldCodec<FillMethod> : NamedEnumCodec<FillMethod> {};
template <>
struct FieldCodec<TextAlignment> : NamedEnumCodec<TextAlignment> {};
template <>
struct FieldCodec<GridCorner> : NamedEnumCodec<GridCorner> {};
template <>
struct FieldCodec<GridAxis> : NamedEnumCodec<GridAxis> {};
template <>
struct FieldCodec<GridConstraint> : NamedEnumCodec<GridConstraint> {};

}  // namespace engine

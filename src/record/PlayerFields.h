// The player record, described once: each field's JSON member, key in the device's store, column
// of the service's player table, type (record/FieldTypes.h: conversions and checks) and the
// member of PlayerValues that holds it. The store's read and write, the game's JSON both ways,
// the service's reading of a body and its SQL are all made by walking this list, so a new field
// is one line here (and its member in record/PlayerValues.h).
//
//   record::ForEachPlayerField([&](const auto& field, size_t index) {
//     using Type = record::TypeOf<decltype(field)>;
//     json[field.Member] = Type::ToJson(values.*field.Value);
//   });
#pragma once
#include <stddef.h>
#include <tuple>
#include <type_traits>

#include "record/FieldTypes.h"
#include "record/PlayerValues.h"

namespace record {

template <class Type>
struct Field {
  using FieldType = Type;
  const char* Member;
  const char* StoreKey;
  const char* Column;
  typename Type::Value PlayerValues::*Value;
  bool Key = false;  // the player table's primary key, by which the service finds a player
};

// In this order the game writes its JSON, the service its replies and the table its columns
// (the key column first).
inline constexpr auto PlayerFields =
    std::make_tuple(Field<Int32Field>{"Gold", "DataContainer.Player.Gold", "gold", &PlayerValues::Gold},
                    Field<GuidField>{"Guid", "DataContainer.Player.Guid", "guid", &PlayerValues::Guid, true},
                    Field<Int32Field>{"Level", "DataContainer.Player.Level", "level", &PlayerValues::Level},
                    Field<TextField>{"Name", "DataContainer.Player.Name", "name", &PlayerValues::Name},
                    Field<DateTimeField>{"NextRewardTime", "DataContainer.Player.NextRewardTime", "next_reward_time",
                                         &PlayerValues::NextRewardTime},
                    Field<TextListField>{"OwnedWeapons", "DataContainer.Player.OwnedWeapons", "owned_weapons",
                                         &PlayerValues::OwnedWeapons},
                    Field<OptionalTextField>{"SelectedWeapon", "DataContainer.Player.SelectedWeapon", "selected_weapon",
                                             &PlayerValues::SelectedWeapon});

// The field type of a field: record::TypeOf<decltype(field)>.
template <class F>
using TypeOf = typename std::decay_t<F>::FieldType;

inline constexpr size_t PlayerFieldCount = std::tuple_size_v<decltype(PlayerFields)>;

// Calls visit(field, index) for each field, in order.
template <class Visit>
void ForEachPlayerField(Visit&& visit) {
  size_t index = 0;
  std::apply([&](const auto&... field) { (visit(field, index++), ...); }, PlayerFields);
}

// The index of the key field.
inline constexpr size_t PlayerKeyIndex = [] {
  size_t key = 0, index = 0;
  std::apply([&](const auto&... field) { ((key = field.Key ? index : key, ++index), ...); }, PlayerFields);
  return key;
}();

}  // namespace record

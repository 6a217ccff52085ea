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

enum class FieldRole {
  Data,      // written by the game, kept as written
  Key,       // the player table's primary key, by which the service finds a player
  Revision,  // counted by the service: 1 when added, one more at each write; a write based on
             // another revision than the stored one is refused
};

template <class Type>
struct Field {
  using FieldType = Type;
  const char* Member;
  const char* StoreKey;  // none for a field the device's store does not keep
  const char* Column;
  typename Type::Value PlayerValues::*Value;
  FieldRole Role = FieldRole::Data;
};

// In this order the game writes its JSON, the service its replies and the table its columns
// (the key column first; the revision came last, added to tables made before it).
inline constexpr auto PlayerFields = std::make_tuple(
    Field<Int32Field>{"Gold", "DataContainer.Player.Gold", "gold", &PlayerValues::Gold},
    Field<GuidField>{"Guid", "DataContainer.Player.Guid", "guid", &PlayerValues::Guid, FieldRole::Key},
    Field<Int32Field>{"Level", "DataContainer.Player.Level", "level", &PlayerValues::Level},
    Field<TextField>{"Name", "DataContainer.Player.Name", "name", &PlayerValues::Name},
    Field<DateTimeField>{"NextRewardTime", "DataContainer.Player.NextRewardTime", "next_reward_time",
                         &PlayerValues::NextRewardTime},
    Field<TextListField>{"OwnedWeapons", "DataContainer.Player.OwnedWeapons", "owned_weapons",
                         &PlayerValues::OwnedWeapons},
    Field<OptionalTextField>{"SelectedWeapon", "DataContainer.Player.SelectedWeapon", "selected_weapon",
                             &PlayerValues::SelectedWeapon},
    Field<RevisionField>{"Revision", nullptr, "revision", &PlayerValues::Revision, FieldRole::Revision});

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

// The index of the field with a role (the first, for Data).
constexpr size_t PlayerFieldIndex(FieldRole role) {
  size_t found = 0, index = 0;
  bool seen = false;
  std::apply(
      [&](const auto&... field) {
        ((seen || field.Role != role ? void() : (found = index, seen = true, void()), ++index), ...);
      },
      PlayerFields);
  return found;
}
inline constexpr size_t PlayerKeyIndex = PlayerFieldIndex(FieldRole::Key);
inline constexpr size_t PlayerRevisionIndex = PlayerFieldIndex(FieldRole::Revision);

}  // namespace record

// The keyed store of display values (see DataContext.h).
#include "binding/DataContext.h"

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

#include "binding/INotifyCollectionChanged.h"

namespace {
// Null references count as no value, as an unset field would.
bool isAbsent(const engine::Value& value) {
  if (value.IsAbsent()) return true;
  if (auto object = std::get_if<std::shared_ptr<engine::Dynamic>>(&value.v)) return *object == nullptr;
  if (auto sprite = std::get_if<const engine::Sprite*>(&value.v)) return *sprite == nullptr;
  return false;
}
}  // namespace

DataContext::DataContext() {
  contextChanged.Subscribe([](const std::string&) {});
}

bool DataContext::ContainsKey(const std::string& key) const { return m_ActiveBinds.contains(key); }

const engine::Value& DataContext::Get(const std::string& key) const {
  auto it = m_ActiveBinds.find(key);
  if (it == m_ActiveBinds.end()) throw std::out_of_range("DataContext has no value under the key \"" + key + "\"");
  return it->second;
}

void DataContext::Set(const std::string& key, engine::Value value) {
  if (isAbsent(value)) return;
  auto collection = value.AsObject<INotifyCollectionChanged>();
  auto entry = m_ActiveBinds.insert_or_assign(key, std::move(value)).first;
  if (collection) {
    for (auto& handler : contextChanged.Handlers()) collection->collectionChanged().Subscribe(handler);
  }
  // The map's own copy of the key: it stays valid whatever the handlers do.
  contextChanged(entry->first);
}

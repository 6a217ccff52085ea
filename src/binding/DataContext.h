// A keyed store of display values that announces every assignment. Controllers write values by
// key (ctx["Gold"] = 250); the views of a DataBindContext read them back by the same keys.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "binding/KeyedItem.h"
#include "core/Signal.h"
#include "core/Value.h"

class DataContext {
 public:
  using Item = KeyedItem<DataContext>;

  // Raised with the key after every assignment that stores a value, synchronously, in
  // subscription order. Starts with one subscriber that does nothing.
  engine::Signal<const std::string&> contextChanged;

  DataContext();

  bool ContainsKey(const std::string& key) const;

  // The value under key; throws std::out_of_range naming the key when there is none.
  const engine::Value& Get(const std::string& key) const;

  // Stores value under key and raises contextChanged(key), also when the value equals the old one.
  // An absent value (or a null object or sprite) is ignored: nothing is stored or raised. A value
  // that announces collection changes gets a copy of the handlers subscribed here right now; they
  // stay subscribed to it for good, once more for every time it is stored.
  void Set(const std::string& key, engine::Value value);

  // ctx["Gold"] = 250 assigns through Set; reading converts to the stored engine::Value (Get).
  Item operator[](std::string key);
  const engine::Value& operator[](const std::string& key) const { return Get(key); }

 private:
  std::unordered_map<std::string, engine::Value> m_ActiveBinds;
};

inline DataContext::Item DataContext::operator[](std::string key) { return Item(*this, std::move(key)); }

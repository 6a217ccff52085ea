// A keyed store of display values that announces every assignment. Controllers write values by
// key (ctx["Gold"] = 250); the views of a DataBindContext read them back by the same keys.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "core/Signal.h"
#include "core/Value.h"

class DataContext {
 public:
  class Item;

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

// One key of a context, as operator[] hands it out: assignment stores, reading looks up.
class DataContext::Item {
 public:
  Item& operator=(engine::Value value) {
    m_Context.Set(m_Key, std::move(value));
    return *this;
  }
  // ctx["A"] = ctx["B"] copies the value, not the handle.
  Item& operator=(const Item& other) { return *this = engine::Value(other.Get()); }

  const engine::Value& Get() const { return m_Context.Get(m_Key); }
  operator const engine::Value&() const { return Get(); }

  bool IsAbsent() const { return Get().IsAbsent(); }
  template <class T>
  bool Is() const { return Get().Is<T>(); }
  template <class T>
  const T& As() const { return Get().As<T>(); }
  template <class T>
  std::shared_ptr<T> AsObject() const { return Get().AsObject<T>(); }
  std::string ToText() const { return Get().ToText(); }
  friend bool operator==(const Item& item, const engine::Value& value) { return item.Get() == value; }

 private:
  friend class DataContext;
  Item(DataContext& context, std::string key) : m_Context(context), m_Key(std::move(key)) {}

  DataContext& m_Context;
  std::string m_Key;
};

inline DataContext::Item DataContext::operator[](std::string key) { return Item(*this, std::move(key)); }

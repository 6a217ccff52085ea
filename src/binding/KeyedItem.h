// One key of a keyed store (a DataContext or a DataBindContext), as their operator[] hands it out:
// assigning to it stores the value through the owner, reading it looks the value up.
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "core/Value.h"

template <class Owner>
class KeyedItem {
 public:
  KeyedItem(Owner& owner, std::string key) : m_Owner(owner), m_Key(std::move(key)) {}

  KeyedItem& operator=(engine::Value value) {
    m_Owner.Set(m_Key, std::move(value));
    return *this;
  }
  // ctx["A"] = ctx["B"] copies the value, not the handle.
  KeyedItem& operator=(const KeyedItem& other) { return *this = engine::Value(other.Get()); }

  const engine::Value& Get() const { return m_Owner.Get(m_Key); }
  operator const engine::Value&() const { return Get(); }

  bool IsAbsent() const { return Get().IsAbsent(); }
  template <class T>
  bool Is() const {
    return Get().template Is<T>();
  }
  template <class T>
  const T& As() const {
    return Get().template As<T>();
  }
  template <class T>
  std::shared_ptr<T> AsObject() const {
    return Get().template AsObject<T>();
  }
  std::string ToText() const { return Get().ToText(); }
  friend bool operator==(const KeyedItem& item, const engine::Value& value) { return item.Get() == value; }

 private:
  Owner& m_Owner;
  std::string m_Key;
};

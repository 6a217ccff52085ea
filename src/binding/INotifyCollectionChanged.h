// What a collection that announces its own changes offers: one notification carrying the
// collection's key. A DataContext forwards it to its own subscribers when such a value is stored.
#pragma once
#include <string>

#include "core/Signal.h"

class INotifyCollectionChanged {
 public:
  virtual ~INotifyCollectionChanged() = default;
  // Raised after each change, with the collection's key; subscribe and unsubscribe through it.
  virtual engine::Signal<const std::string&>& collectionChanged() = 0;
};

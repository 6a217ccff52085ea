// A component on a list item's display object that receives the data item the object shows.
#pragma once
#include "core/Value.h"

class IModel {
 public:
  virtual ~IModel() = default;
  virtual engine::Value model() const = 0;
  virtual void model(engine::Value value) = 0;
};

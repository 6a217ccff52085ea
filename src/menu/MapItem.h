// One decoration of a map picture; it holds screen-description data only.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class MapItem : public engine::Component {
 public:
  engine::Ref<engine::Object> _item;

  static void Reflect(engine::TypeBuilder<MapItem>& t) { t.Field("_item", &MapItem::_item); }
};

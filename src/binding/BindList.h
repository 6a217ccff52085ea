// Builds one child object per item of the ObservableList stored under its key, from an item
// template. Each item's views are bound against a context of the list's own, where the item's
// properties are stored under "<m_ItemKey>.<property>" (so a label in the item template reads
// {{Item.Name}}).
#pragma once
#include <memory>
#include <string>

#include "binding/DataContext.h"
#include "binding/IBindable.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class BindList : public engine::Component, public IBindable {
 public:
  std::shared_ptr<DataContext> m_Context;  // of the items, replaced at every bind
  std::string m_ItemKey;
  engine::Ref<engine::Object> m_ItemPrefab;
  std::string m_Key;

  const std::string* key() const override { return &m_Key; }
  // Rebuilds the children from the list under m_Key; when the key is absent the children stay.
  void Bind(DataContext& context) override;

  static void Reflect(engine::TypeBuilder<BindList>& t) {
    t.Field("m_ItemKey", &BindList::m_ItemKey)
        .Field("m_ItemPrefab", &BindList::m_ItemPrefab)
        .Field("m_Key", &BindList::m_Key);
  }

 private:
  // Requests the destruction of every present child (done at the end of the frame).
  void ClearChildren();
};

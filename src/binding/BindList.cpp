// Rebuilding a list's children from an ObservableList (see BindList.h).
#include "binding/BindList.h"

#include <stdint.h>
#include <stdexcept>
#include <vector>

#include "binding/IModel.h"
#include "binding/ObservableList.h"
#include "binding/ViewErrors.h"
#include "core/Types.h"
#include "core/Value.h"
#include "core/World.h"

// Turns a list value into child objects: Bind empties the object, copies the item template once
// per item, and binds each copy's views to a context shared by all items. That context is replaced
// first, even when the key is absent and the children stay. The old children go before the value
// is checked, so a bind that throws leaves them marked for destruction.
void BindList::ClearChildren() {
  engine::World* world = GetWorld();
  std::vector<engine::Object*> present;
  for (auto& child : GetObject().Children()) present.push_back(child.get());
  for (engine::Object* child : present) world->Destroy(child);
}

void BindList::Bind(DataContext& context) {
  m_Context = std::make_shared<DataContext>();
  if (!context.ContainsKey(m_Key)) return;
  ClearChildren();
  const engine::Value& value = context.Get(m_Key);
  const std::shared_ptr<ObservableList> list = value.AsObject<ObservableList>();
  if (!list) ThrowWrongValueKind(*this, m_Key, "an ObservableList", value);
  const engine::Object* prefab = m_ItemPrefab.Get();
  if (!prefab) throw std::invalid_argument("the list view on '" + GetObject().Path() + "' has no item template");
  // The count is read again at every step: a view of an item may change the list.
  for (int32_t i = 0; i < list->Count(); ++i) {
    const engine::Value item = list->At(i);
    engine::Object* copy = GetWorld()->Instantiate(*prefab, &GetObject());
    copy->localScale = {1, 1, 1};
    // Gathered before the model is set, so views that the model adds to the copy are not bound
    // here.
    const std::vector<IBindable*> views = copy->GetComponentsInChildren<IBindable>(true);
    if (IModel* model = copy->GetComponent<IModel>()) model->model(item);
    // Each item overwrites the shared entries of the one before, so its views must be bound before
    // the next step.
    if (auto object = item.AsObject<engine::Dynamic>())
      for (auto& [name, property] : object->Properties()) m_Context->Set(m_ItemKey + "." + name, property);
    for (IBindable* view : views) view->Bind(*m_Context);
  }
}

// The component that owns a DataContext and refreshes its views (see DataBindContext.h).
#include "binding/DataBindContext.h"

#include <stdexcept>

#include "core/Object.h"
#include "core/Ref.h"
#include "core/Signal.h"

// Links a lazily created store to the views below this component. Set writes into the store, whose
// signal calls BindChanged, and that rebinds the views following the key. Get and ContainsKey are
// const and treat a store not yet created as an empty one.
DataContext& DataBindContext::ensureContext() {
  if (!m_DataContext) {
    m_DataContext = std::make_unique<DataContext>();
    // Subscribed before anything is stored, so the first assignment already reaches the views.
    m_DataContext->contextChanged.Subscribe([self = engine::Ref<DataBindContext>(this)](const std::string& key) {
      if (DataBindContext* owner = self.Get()) owner->BindChanged(key);
    });
  }
  return *m_DataContext;
}

void DataBindContext::Set(const std::string& key, engine::Value value) { ensureContext().Set(key, std::move(value)); }

const engine::Value& DataBindContext::Get(const std::string& key) const {
  if (!m_DataContext)
    throw std::out_of_range("DataBindContext on '" + (ObjectPtr() ? GetObject().Path() : std::string("?")) +
                            "' has no value under the key \"" + key + "\" (nothing was assigned yet)");
  return m_DataContext->Get(key);
}

bool DataBindContext::ContainsKey(const std::string& key) const {
  return m_DataContext && m_DataContext->ContainsKey(key);
}

std::vector<IBindable*> DataBindContext::Views() const {
  if (!ObjectPtr()) return {};
  // Inactive objects are skipped, so their views miss changes made meanwhile and stay stale until
  // a later bind reaches them.
  return GetObject().GetComponentsInChildren<IBindable>(false);
}

void DataBindContext::BindChanged(const std::string& key) {
  DataContext& context = ensureContext();
  // The views are collected anew for each change, so ones added since the last change are
  // included.
  for (IBindable* view : Views())
    if (view->FollowsKey(key)) view->Bind(context);
}

void DataBindContext::BindAll() {
  // Collected before the context exists, as the views are found first.
  std::vector<IBindable*> views = Views();
  // Creates an empty context if nothing was assigned yet, so the views have one to read.
  DataContext& context = ensureContext();
  for (IBindable* view : views) view->Bind(context);
}

void DataBindContext::Reflect(engine::TypeBuilder<DataBindContext>& t) {
  t.Operation("BindAll", &DataBindContext::BindAll);
}

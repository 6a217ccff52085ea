// The screen component that owns a DataContext and pushes each change to the bindable views on
// its object and below it. Controllers write values through it by key (ctx["Gold"] = 250 or
// ctx.Set("Gold", 250)); they never touch a view.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "binding/DataContext.h"
#include "binding/IBindable.h"
#include "binding/KeyedItem.h"
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Value.h"

class DataBindContext : public engine::Component {
 public:
  using Item = KeyedItem<DataBindContext>;

  // Stores value under key, creating the context on first use; the views that follow key are
  // refreshed before this returns. An absent value is ignored.
  void Set(const std::string& key, engine::Value value);
  // The stored value; throws std::out_of_range naming the key when there is none (also before the
  // first assignment, when there is no context yet).
  const engine::Value& Get(const std::string& key) const;
  bool ContainsKey(const std::string& key) const;

  // ctx["Gold"] = 250 assigns through Set; reading looks up through Get.
  Item operator[](std::string key);
  const engine::Value& operator[](const std::string& key) const { return Get(key); }

  // Refreshes the views that follow key (or every key) on this object and its active descendants,
  // in hierarchy order. The handler subscribed to the context; may be called directly.
  void BindChanged(const std::string& key);
  // Refreshes every view, whatever its key.
  void BindAll();

  // The owned context, or null before the first assignment.
  DataContext* Context() const { return m_DataContext.get(); }

  // The bindable views on this object and its active descendants, in hierarchy order.
  std::vector<IBindable*> Views() const;

  static void Reflect(engine::TypeBuilder<DataBindContext>& t);

 private:
  // Creates the context on first use and subscribes BindChanged to it. The handler holds a weak
  // reference: lists stored in the context copy it and may outlive this component.
  DataContext& ensureContext();

  std::unique_ptr<DataContext> m_DataContext;
};

inline DataBindContext::Item DataBindContext::operator[](std::string key) { return Item(*this, std::move(key)); }

// An ordered list of values that announces its own changes with its key, so that a list view can
// rebuild itself. It travels inside an engine::Value as a shared object; stored in a DataContext,
// its changes reach the context's handlers.
#pragma once
#include <stdint.h>
#include <string>
#include <variant>
#include <vector>

#include "binding/INotifyCollectionChanged.h"
#include "core/Signal.h"
#include "core/Value.h"

class ObservableList : public engine::Dynamic, public INotifyCollectionChanged {
 public:
  using Items = std::vector<engine::Value>;

  explicit ObservableList(std::string key);
  ObservableList(const ObservableList&) = delete;
  ObservableList& operator=(const ObservableList&) = delete;

  // Raised with m_Key once after each changing operation below, also when it changed nothing.
  // Starts with one subscriber that does nothing.
  engine::Signal<const std::string&>& collectionChanged() override { return m_CollectionChanged; }
  const std::string& Key() const { return m_Key; }

  // Changes. An index or range outside the list throws std::out_of_range before anything changes,
  // and then nothing is raised.
  void Add(engine::Value item);
  bool Remove(const engine::Value& item);  // the first equal element; false when there is none
  void AddRange(const Items& items);
  void RemoveRange(int32_t index, int32_t count);
  void Clear();
  void Insert(int32_t index, engine::Value item);  // 0 <= index <= Count()
  void Set(int32_t index, engine::Value value);

  // Plain reads; they raise nothing.
  int32_t Count() const { return static_cast<int32_t>(m_Items.size()); }
  const engine::Value& At(int32_t index) const;
  const engine::Value& operator[](int32_t index) const { return At(index); }
  bool Contains(const engine::Value& item) const { return IndexOf(item) >= 0; }
  int32_t IndexOf(const engine::Value& item) const;  // -1 when absent
  const Items& Values() const { return m_Items; }
  Items::const_iterator begin() const { return m_Items.begin(); }
  Items::const_iterator end() const { return m_Items.end(); }

 private:
  // Throws unless 0 <= index < limit.
  void checkIndex(int32_t index, int32_t limit, const char* operation) const;
  void changed() { m_CollectionChanged(m_Key); }

  engine::Signal<const std::string&> m_CollectionChanged;
  const std::string m_Key;
  Items m_Items;
};

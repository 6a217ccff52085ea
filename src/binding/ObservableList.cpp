// The list of values that announces its changes (see ObservableList.h).
#include "binding/ObservableList.h"

#include <stddef.h>
#include <algorithm>
#include <stdexcept>
#include <utility>

// Keeps values in one vector and, after each mutation, raises a signal carrying the list's key.
// Mutators edit m_Items first and call changed() last, so a handler that reads the list finds the
// new contents. Index checks come before the edit, which keeps a refused call from touching either
// the vector or the signal.
ObservableList::ObservableList(std::string key) : m_Key(std::move(key)) {
  m_CollectionChanged.Subscribe([](const std::string&) {});
}

// The caller chooses the exclusive limit: Insert passes Count() + 1 so that the end is a valid
// place, while Set and At pass Count(). With 3 values, Insert at 3 appends, but At(3) throws.
void ObservableList::checkIndex(int32_t index, int32_t limit, const char* operation) const {
  if (index < 0 || index >= limit)
    throw std::out_of_range("ObservableList \"" + m_Key + "\": " + operation + " at index " + std::to_string(index) +
                            " of a list of " + std::to_string(Count()) + " values");
}

void ObservableList::Add(engine::Value item) {
  m_Items.push_back(std::move(item));
  changed();
}

bool ObservableList::Remove(const engine::Value& item) {
  auto it = std::find(m_Items.begin(), m_Items.end(), item);
  const bool found = it != m_Items.end();
  if (found) m_Items.erase(it);
  changed();
  return found;
}

void ObservableList::AddRange(const Items& items) {
  // Values() hands out m_Items itself, so the argument can be this very vector. Inserting a
  // vector's own range into it is undefined, since growth invalidates the source iterators.
  if (&items == &m_Items) {
    Items copy = items;  // adding the list to itself
    m_Items.insert(m_Items.end(), copy.begin(), copy.end());
  } else {
    m_Items.insert(m_Items.end(), items.begin(), items.end());
  }
  changed();
}

void ObservableList::RemoveRange(int32_t index, int32_t count) {
  // The sum is taken in 64 bits: index 2147483647 with count 1 gives 2147483648 and is refused
  // instead of overflowing. A count of 0 at index Count() passes and erases nothing.
  if (index < 0 || count < 0 || int64_t{index} + count > Count())
    throw std::out_of_range("ObservableList \"" + m_Key + "\": RemoveRange of " + std::to_string(count) +
                            " from index " + std::to_string(index) + " does not fit a list of " +
                            std::to_string(Count()));
  m_Items.erase(m_Items.begin() + index, m_Items.begin() + index + count);
  changed();
}

void ObservableList::Clear() {
  m_Items.clear();
  changed();
}

void ObservableList::Insert(int32_t index, engine::Value item) {
  checkIndex(index, Count() + 1, "Insert");
  m_Items.insert(m_Items.begin() + index, std::move(item));
  changed();
}

void ObservableList::Set(int32_t index, engine::Value value) {
  checkIndex(index, Count(), "Set");
  m_Items[static_cast<size_t>(index)] = std::move(value);
  changed();
}

const engine::Value& ObservableList::At(int32_t index) const {
  checkIndex(index, Count(), "At");
  return m_Items[static_cast<size_t>(index)];
}

int32_t ObservableList::IndexOf(const engine::Value& item) const {
  auto it = std::find(m_Items.begin(), m_Items.end(), item);
  return it == m_Items.end() ? -1 : static_cast<int32_t>(it - m_Items.begin());
}

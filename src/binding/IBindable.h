// The contract of every view that shows values of a DataContext: the key it follows and the
// refresh that reads the context.
#pragma once
#include <string>

class DataContext;

class IBindable {
 public:
  virtual ~IBindable() = default;

  // The key this view follows; null or empty means it follows every key.
  virtual const std::string* key() const = 0;
  // Refresh the view from the context.
  virtual void Bind(DataContext& context) = 0;

  // Whether a change of changedKey concerns this view.
  bool FollowsKey(const std::string& changedKey) const {
    const std::string* own = key();
    return own == nullptr || own->empty() || *own == changedKey;
  }
};

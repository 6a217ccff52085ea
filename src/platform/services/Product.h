// A product of the in-app purchase catalogue: its store name and the price text shown to the
// player (what is charged is the store's business).
#pragma once
#include <string>

namespace engine {

struct Product {
  std::string name;   // e.g. "Gold.Small"
  std::string price;  // e.g. "0.99"
  friend bool operator==(const Product&, const Product&) = default;
};

}  // namespace engine

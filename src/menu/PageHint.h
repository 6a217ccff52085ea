// PageHint: the line under a paging view that tells where more is: its own text while pages lie
// ahead, another on the last page (and nothing when there is only one page).
#pragma once
#include <string>

#include "core/Component.h"
#include "core/Reflection.h"

namespace engine {
class HorizontalScrollSnap;
}

class PageHint : public engine::Component {
 public:
  engine::Ref<engine::HorizontalScrollSnap> Pages;
  std::string LastPageText;  // shown on the last page

  PageHint() = default;
  PageHint(const PageHint& other) : engine::Component(other), Pages(other.Pages), LastPageText(other.LastPageText) {}

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<PageHint>& t);

 private:
  std::string _ownText;
};

// The paging hint (see PageHint.h).
#include "menu/PageHint.h"

#include "ui/HorizontalScrollSnap.h"
#include "ui/Label.h"

// Keeps the label's first text as the one for earlier pages, then works out the wanted text each
// frame and writes it only when it differs.
void PageHint::Start() {
  if (auto* label = GetComponent<engine::Label>()) _ownText = label->text();
}

void PageHint::Update() {
  const engine::HorizontalScrollSnap* pages = Pages.Get();
  auto* label = GetComponent<engine::Label>();
  if (!pages || !label) return;
  const int count = pages->PageCount();
  // Page indexes start at 0: with three pages, 0 and 1 give _ownText and 2 gives LastPageText.
  const std::string wanted = count <= 1 ? std::string() : pages->CurrentPage() >= count - 1 ? LastPageText : _ownText;
  if (label->text() != wanted) label->text(wanted);
}

void PageHint::Reflect(engine::TypeBuilder<PageHint>& t) {
  t.Field("Pages", &PageHint::Pages).Field("LastPageText", &PageHint::LastPageText);
}

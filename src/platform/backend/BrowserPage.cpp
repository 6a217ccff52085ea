// The desktop has no page around its window (see BrowserPage.h).
#include "backend/BrowserPage.h"

namespace engine {

void BrowserPage::WantText(bool) {}

}  // namespace engine

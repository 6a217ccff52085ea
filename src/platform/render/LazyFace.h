// Faces that need not be there when the game starts. The browser build packs small faces (the
// characters of the game's own texts and Latin names) and fetches a fuller face only when a text
// needs a glyph the loaded ones lack: the page fetches it (web/page.js, fetchFace), writes it under
// the fonts folder and tells the game, which lays the text out again. Natively every face is a
// file of the assets: a face is there or it is not.
#pragma once
#include <string>

namespace engine::LazyFace {

enum class State { Here, Coming, Absent };

// Whether the face `name` (a path under `fontDir`) can be opened now. In the browser a face that
// is not there yet is asked of the page once and is Coming until it arrives (Here) or cannot be
// fetched (Absent).
State Find(const std::string& fontDir, const std::string& name);

// Changes each time a face has arrived or failed: what was laid out without it is looked at again.
unsigned Arrivals();

}  // namespace engine::LazyFace

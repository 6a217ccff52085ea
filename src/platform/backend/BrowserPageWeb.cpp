// The page's side of text entry (see BrowserPage.h): the page's script (web/page.js) focuses its
// hidden input while Module.textWanted is set, and calls the functions below with what is typed.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "backend/BrowserPage.h"
#include "render/Renderer.h"

namespace engine {
namespace {

EM_JS(void, tellPageTextWanted, (int wanted), {
  Module.textWanted = !!wanted;
  if (Module.onTextWanted) Module.onTextWanted(!!wanted);
});

// One SDL text event per piece that fits its buffer, never splitting a UTF-8 character.
void pushText(std::string_view text) {
  while (!text.empty()) {
    std::size_t n = std::min(text.size(), sizeof(SDL_TextInputEvent::text) - 1);
    while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    if (n == 0) return;  // not UTF-8: nothing sensible to send
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, text.data(), n);
    SDL_PushEvent(&e);
    text.remove_prefix(n);
  }
}

}  // namespace

void BrowserPage::WantText(bool wanted) { tellPageTextWanted(wanted ? 1 : 0); }

}  // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void gapstrike_type_text(const char* utf8) {
  if (utf8) engine::pushText(utf8);
}

// The page's safe area (env(safe-area-inset-*)) in canvas pixels: the game's view stays inside it.
EMSCRIPTEN_KEEPALIVE void gapstrike_set_safe_area(float top, float right, float bottom, float left) {
  engine::Renderer::SetSafeInsets({top, right, bottom, left});
}

// Backspace and Enter typed into the hidden input, as the keys the game reads.
EMSCRIPTEN_KEEPALIVE void gapstrike_type_key(int enter) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = enter ? SDLK_RETURN : SDLK_BACKSPACE;
  e.key.keysym.scancode = enter ? SDL_SCANCODE_RETURN : SDL_SCANCODE_BACKSPACE;
  SDL_PushEvent(&e);
}
}

// engine::BrowserPage: what the window needs from the web page around it. A page shows a phone's
// on-screen keyboard only for a focused input element, so while a text field of the game has the
// focus the page focuses a hidden one (from the touch that asked for it) and hands its typing back
// to the game as SDL text and backspace events. On the desktop there is no page: nothing to do.
#pragma once

namespace engine {

class BrowserPage {
 public:
  // The game starts (true) or stops (false) taking typed text.
  static void WantText(bool wanted);
};

}  // namespace engine

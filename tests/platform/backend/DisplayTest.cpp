// A windowed start without a display fails at once with the one line that names the ways on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backend/Backend.h"

namespace {

// Unsets a variable for the test's lifetime.
class Unset {
 public:
  explicit Unset(const char* name) : _name(name) {
    if (const char* v = std::getenv(name)) _old = v;
    ::unsetenv(name);
  }
  ~Unset() {
    if (_old) ::setenv(_name, _old->c_str(), 1);
  }

 private:
  const char* _name;
  std::optional<std::string> _old;
};

TEST(Display, AWindowWithoutADisplayFailsWithOneLineNamingHeadlessAndAVirtualDisplay) {
  Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  EXPECT_FALSE(engine::Backend::DisplayAvailable());
  try {
    engine::Backend backend(engine::BackendOptions{.headless = false});
    ADD_FAILURE() << "a window opened without a display";
  } catch (const engine::BackendError& e) {
    const std::string m = e.what();
    EXPECT_EQ(m, engine::Backend::kNoDisplay);
    EXPECT_EQ(m.find('\n'), std::string::npos);
    EXPECT_NE(m.find("--headless"), std::string::npos);
    EXPECT_NE(m.find("xvfb-run"), std::string::npos);
  }
  // Headless needs no display.
  EXPECT_NO_THROW(engine::Backend(engine::BackendOptions{.headless = true}));
}

}  // namespace

// The text form of dynamically typed values (see Value.h).
#include "core/Value.h"

#include <fmt/format.h>

#include "core/Assets.h"

namespace engine {

// Writes a Value as text by visiting the alternative it holds; an absent value, a null sprite and
// a null object all become empty text.
std::vector<std::pair<std::string, Value>> Dynamic::Properties() const { return {}; }

std::string Value::ToText() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(int32_t i) const { return std::to_string(i); }
    // Formats the shortest digits that read back as the same float: 0.1f gives 0.1, where widening
    // to double first would give 0.10000000149011612.
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(double d) const { return fmt::format("{}", d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(Color c) const {
      // Three fixed decimals per channel, so 0.5 reads 0.500.
      return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
    }
    std::string operator()(Vec2 p) const { return fmt::format("({}, {})", p.x, p.y); }
    std::string operator()(Vec3 p) const { return fmt::format("({}, {}, {})", p.x, p.y, p.z); }
    std::string operator()(const Sprite* s) const { return s ? s->name : ""; }
    std::string operator()(const std::shared_ptr<Dynamic>& d) const { return d ? "Object" : ""; }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace engine

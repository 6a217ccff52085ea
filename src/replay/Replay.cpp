// Replays as JSON (see Replay.h).
#include "replay/Replay.h"

#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "core/Time.h"

namespace replays {
namespace {
using nlohmann::json;

[[noreturn]] void fail(const std::string& source, const std::string& what) {
  throw ReplayError("replay " + source + ": " + what);
}

// A member of `j` of the JSON type `type`, or a ReplayError naming it.
const json& member(const json& j, const char* name, json::value_t type, const std::string& source) {
  auto it = j.find(name);
  if (it == j.end()) fail(source, std::string("has no \"") + name + "\"");
  const bool number = type == json::value_t::number_integer &&
                      (it->type() == json::value_t::number_unsigned || it->type() == json::value_t::number_integer);
  if (!number && it->type() != type) fail(source, std::string("\"") + name + "\" has the wrong type");
  return *it;
}

int64_t whole(const json& j, const char* name, int64_t min, int64_t max, const std::string& source) {
  const json& v = member(j, name, json::value_t::number_integer, source);
  const int64_t n = v.get<int64_t>();
  if (n < min || n > max)
    fail(source, std::string("\"") + name + "\" is " + std::to_string(n) + ", not within " + std::to_string(min) +
                     " to " + std::to_string(max));
  return n;
}

Replay::Input inputFrom(const json& j, const std::string& source) {
  if (!j.is_object()) fail(source, "an input is not an object");
  Replay::Input in;
  in.tick = static_cast<uint64_t>(whole(j, "tick", 0, INT64_MAX, source));
  in.down = j.value("down", false);
  in.held = j.value("held", in.down);
  in.position = {j.value("x", 0.0f), j.value("y", 0.0f)};
  in.keys = static_cast<uint8_t>(j.value("keys", 0));
  in.focusLost = j.value("focusLost", false);
  return in;
}
}  // namespace

const std::string& BuildName() {
  static const std::string name = GAPSTRIKE_BUILD;
  return name;
}

std::string Replay::ToJson() const {
  json list = json::array();
  for (const Input& in : inputs) {
    json j = {{"tick", in.tick}};
    if (in.down) j["down"] = true;
    if (in.held != in.down) j["held"] = in.held;
    if (in.down || in.held) {
      j["x"] = in.position.x;
      j["y"] = in.position.y;
    }
    if (in.keys) j["keys"] = in.keys;
    if (in.focusLost) j["focusLost"] = true;
    list.push_back(std::move(j));
  }
  json j = {{"format", kFormat},  {"build", build}, {"rules", rules},   {"tickRate", engine::Time::kTicksPerSecond},
            {"seed", seed},       {"level", level}, {"weapon", weapon}, {"gold", gold},
            {"outcome", outcome}, {"ticks", ticks}, {"state", state}};
  if (!daily.empty()) {
    j["daily"] = daily;
    j["cleared"] = cleared;
  }
  j["inputs"] = std::move(list);
  return j.dump(1);
}

Replay Replay::FromJson(const std::string& text, const std::string& source) {
  try {
    return fromJson(text, source);
  } catch (const json::exception& e) {
    fail(source, e.what());
  }
}

Replay Replay::fromJson(const std::string& text, const std::string& source) {
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded()) fail(source, "is not JSON");
  if (!j.is_object()) fail(source, "is not a JSON object");
  const int64_t format = whole(j, "format", 0, INT32_MAX, source);
  if (format != kFormat)
    fail(source, "has format " + std::to_string(format) + "; this build reads format " + std::to_string(kFormat));
  const int64_t rate = whole(j, "tickRate", 1, INT32_MAX, source);
  if (rate != engine::Time::kTicksPerSecond)
    fail(source, "was made at " + std::to_string(rate) + " ticks a second; this build runs " +
                     std::to_string(engine::Time::kTicksPerSecond));
  Replay r;
  r.build = member(j, "build", json::value_t::string, source).get<std::string>();
  r.rules = j.contains("rules") ? static_cast<int32_t>(whole(j, "rules", 1, INT32_MAX, source)) : 1;
  if (j.contains("daily")) {
    r.daily = member(j, "daily", json::value_t::string, source).get<std::string>();
    r.cleared = static_cast<int32_t>(whole(j, "cleared", 0, INT32_MAX, source));
  }
  r.seed = static_cast<int32_t>(whole(j, "seed", INT32_MIN, INT32_MAX, source));
  r.level = static_cast<int32_t>(whole(j, "level", 0, INT32_MAX, source));
  r.weapon = member(j, "weapon", json::value_t::string, source).get<std::string>();
  r.gold = static_cast<int32_t>(whole(j, "gold", INT32_MIN, INT32_MAX, source));
  r.outcome = member(j, "outcome", json::value_t::string, source).get<std::string>();
  r.ticks = static_cast<uint64_t>(whole(j, "ticks", 1, INT64_MAX, source));
  r.state = member(j, "state", json::value_t::string, source).get<std::string>();
  for (const json& in : member(j, "inputs", json::value_t::array, source)) {
    r.inputs.push_back(inputFrom(in, source));
    if (r.inputs.size() > 1 && r.inputs.back().tick <= r.inputs[r.inputs.size() - 2].tick)
      fail(source, "has inputs out of order at tick " + std::to_string(r.inputs.back().tick));
    if (r.inputs.back().tick >= r.ticks)
      fail(source, "has an input at tick " + std::to_string(r.inputs.back().tick) + ", after its outcome");
  }
  return r;
}

Replay Replay::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file.string(), "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return FromJson(text.str(), file.string());
}

void Replay::Save(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << ToJson() << '\n';
  if (!out) throw std::runtime_error("replay " + file.string() + ": cannot be written");
}

}  // namespace replays

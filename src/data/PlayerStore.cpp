// The store write and the store read of the profile, and the copy kept of a record that cannot be read.
#include "data/PlayerStore.h"

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <variant>

#include "common/DateTime.h"
#include "core/Log.h"
#include "data/Date.h"
#include "data/JsonRecord.h"
#include "data/Player.h"
#include "data/RewardClock.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"

namespace DataContainer {
namespace {
using engine::KeyValueStore;
using Raw = KeyValueStore::Raw;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// What a stored value is, for the message of a value that cannot be read.
std::string describe(const Raw& raw) {
  if (auto i = std::get_if<int64_t>(&raw)) return "the number " + std::to_string(*i);
  if (auto d = std::get_if<double>(&raw)) return fmt::format("the real number {}", *d);
  if (auto s = std::get_if<std::string>(&raw))
    return "the text \"" + s->substr(0, 40) + (s->size() > 40 ? "...\"" : "\"");
  if (auto b = std::get_if<KeyValueStore::Blob>(&raw)) return fmt::format("a blob of {} bytes", b->bytes.size());
  return "nothing";
}

// The read of the seven values: each reader gives the value, or no value after noting the key
// and why it cannot be read.
class Reading {
 public:
  std::optional<std::string> Text(const std::string& key) {
    const Raw raw = KeyValueStore::GetRaw(key);
    if (std::holds_alternative<std::monostate>(raw)) return std::string();
    if (auto s = std::get_if<std::string>(&raw)) return *s;
    return unreadable(key, "holds " + describe(raw) + ", not a text");
  }
  std::optional<int32_t> Int(const std::string& key) {
    const Raw raw = KeyValueStore::GetRaw(key);
    if (std::holds_alternative<std::monostate>(raw)) return 0;
    auto i = std::get_if<int64_t>(&raw);
    if (i && *i >= std::numeric_limits<int32_t>::min() && *i <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(*i);
    return unreadable(key, "holds " + describe(raw) + ", not a 32-bit integer");
  }
  // A text parsed by parse, which fails with std::invalid_argument.
  template <class F>
  auto Parsed(const std::string& key, F&& parse) -> std::optional<decltype(parse(std::string()))> {
    auto text = Text(key);
    if (!text) return std::nullopt;
    try {
      return parse(*text);
    } catch (const std::invalid_argument& e) {
      return unreadable(key, e.what());
    }
  }
  const std::vector<std::string>& Keys() const { return keys_; }
  std::string Message() const { return "stored profile: " + fmt::format("{}", fmt::join(problems_, "; ")); }

 private:
  std::nullopt_t unreadable(const std::string& key, const std::string& why) {
    keys_.push_back(key);
    problems_.push_back("\"" + key + "\" " + why);
    return std::nullopt;
  }
  std::vector<std::string> keys_, problems_;
};

std::vector<std::string> splitOwned(const std::string& owned) {
  std::vector<std::string> codes;
  size_t start = 0;
  while (start <= owned.size()) {
    size_t end = owned.find(';', start);
    if (end == std::string::npos) end = owned.size();
    if (end > start) codes.push_back(owned.substr(start, end - start));
    start = end + 1;
  }
  return codes;
}

Utils::JsonRecord::Json jsonOf(const Raw& raw) {
  if (auto i = std::get_if<int64_t>(&raw)) return *i;
  if (auto d = std::get_if<double>(&raw)) return *d;
  if (auto s = std::get_if<std::string>(&raw)) return *s;
  if (auto b = std::get_if<KeyValueStore::Blob>(&raw)) {
    std::string hex;
    for (unsigned char c : b->bytes) hex += fmt::format("{:02x}", c);
    return {{"BlobHex", hex}};
  }
  return nullptr;
}

// Writes the seven stored values, exactly as stored, to a new file in the data folder and
// returns its path. Never replaces an earlier copy.
std::filesystem::path writeCopy(const std::string& error) {
  Utils::JsonRecord::Json values = Utils::JsonRecord::Json::object();
  for (const std::string& key : PlayerStore::Keys()) {
    auto raw = KeyValueStore::GetRaw(key);
    if (!std::holds_alternative<std::monostate>(raw)) values[key] = jsonOf(raw);
  }
  Utils::JsonRecord::Json copy = {{"Error", error}, {"Values", values}};
  const std::string text = Utils::JsonRecord::Dump(copy, 2) + "\n";

  const auto folder = engine::DataFolder::Create();
  const DateTime now = DateTime::Now();
  const std::string stem = fmt::format("profile-unreadable-{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year(), now.Month(),
                                       now.Day(), now.Hour(), now.Minute(), now.Second());
  for (int n = 1; n < 1000; ++n) {
    auto path = folder / (n == 1 ? stem + ".json" : fmt::format("{}-{}.json", stem, n));
    std::FILE* raw = std::fopen(path.c_str(), "wx");  // fails if the file exists
    if (!raw) {
      if (errno == EEXIST) continue;
      throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    std::unique_ptr<std::FILE, FileCloser> f(raw);
    if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() || std::fclose(f.release()) != 0)
      throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    return path;
  }
  throw std::runtime_error("cannot find a free name for " + (folder / stem).string());
}
}  // namespace

bool UnreadableProfile::Holds(const std::string& key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

const std::vector<std::string>& PlayerStore::Keys() {
  static const std::vector<std::string> keys = {NameKey,           GoldKey,           GuidKey,        LevelKey,
                                                NextRewardTimeKey, SelectedWeaponKey, OwnedWeaponsKey};
  return keys;
}

void PlayerStore::Write() {
  std::string owned;
  for (const std::string& code : Player::OwnedWeapons()) owned += code + ";";
  KeyValueStore::Transaction([&] {
    KeyValueStore::SetString(NameKey, Player::Name());
    KeyValueStore::SetInt(GoldKey, Player::Gold());
    KeyValueStore::SetString(GuidKey, Player::Guid().ToString());
    KeyValueStore::SetInt(LevelKey, Player::Level());
    KeyValueStore::SetString(NextRewardTimeKey,
                             Utils::Date::ToStringWithZone(Player::NextRewardTime(), RewardClock::ZoneOffsetMinutes()));
    KeyValueStore::SetString(SelectedWeaponKey, Player::SelectedWeapon().value_or(""));
    KeyValueStore::SetString(OwnedWeaponsKey, owned);
  });
}

void PlayerStore::Read() {
  Reading r;
  auto name = r.Text(NameKey);
  auto gold = r.Int(GoldKey);
  auto guid = r.Parsed(GuidKey, [](const std::string& t) { return Guid::Parse(t); });
  auto level = r.Int(LevelKey);
  auto next = r.Parsed(NextRewardTimeKey, [](const std::string& t) {
    return Utils::Date::FromStringInZone(t, RewardClock::ZoneOffsetMinutes());
  });
  auto selected = r.Text(SelectedWeaponKey);
  auto owned = r.Text(OwnedWeaponsKey);
  if (!r.Keys().empty()) KeepCopy(r.Message());  // before anything can save over the record

  Player::Name(name.value_or(""));
  Player::Gold(gold.value_or(0));
  Player::Guid(guid.value_or(::Guid()));
  Player::Level(level.value_or(0));
  Player::NextRewardTime(next.value_or(DateTime()));
  Player::SelectedWeapon(selected);
  for (std::string& code : splitOwned(owned.value_or(""))) Player::OwnedWeapons().push_back(std::move(code));
  if (!r.Keys().empty()) throw UnreadableProfile(r.Message(), r.Keys());
}

std::optional<::Guid> PlayerStore::StoredGuid() {
  Reading r;
  return r.Parsed(GuidKey, [](const std::string& t) {
    return t.empty() && !KeyValueStore::HasKey(GuidKey) ? ::Guid() : Guid::Parse(t);
  });
}

bool PlayerStore::HoldsAnyKey() {
  return std::any_of(Keys().begin(), Keys().end(), [](const std::string& k) { return KeyValueStore::HasKey(k); });
}

void PlayerStore::KeepCopy(const std::string& reason) {
  try {
    auto copy = writeCopy(reason);
    engine::Log::Write("Stored profile could not be read (" + reason + "); its stored values were copied to " +
                       copy.string());
  } catch (const std::exception& copyError) {
    engine::Log::Write("Stored profile could not be read (" + reason +
                       "); copying its stored values failed: " + copyError.what());
  }
}

}  // namespace DataContainer

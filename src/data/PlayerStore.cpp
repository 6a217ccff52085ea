// The store write and the store read of the profile, and the copy kept of a record that cannot be read.
#include "data/PlayerStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <memory>
#include <stdexcept>

#include "core/Log.h"
#include "data/Date.h"
#include "data/JsonRecord.h"
#include "data/Player.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"

namespace DataContainer {
namespace {
using engine::KeyValueStore;

// Lets a unique_ptr close the file when an exception leaves keepCopy early.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The keys that keepCopy saves. A key added to Write and readSteps must be added here too, or its
// value is missing from the copy. Holding addresses means the array does not depend on the strings
// being constructed first.
const std::string* const kKeys[] = {&PlayerStore::NameKey,           &PlayerStore::GoldKey,
                                    &PlayerStore::GuidKey,           &PlayerStore::LevelKey,
                                    &PlayerStore::NextRewardTimeKey, &PlayerStore::SelectedWeaponKey,
                                    &PlayerStore::OwnedWeaponsKey};

// Runs one parsing step; its error names the key.
template <class F>
auto parseStored(const std::string& key, F&& parse) {
  try {
    // Only std::invalid_argument gets the key's name put in front; any other exception passes
    // through unchanged.
    return parse();
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument("stored \"" + key + "\": " + e.what());
  }
}

// Each step sets the profile at once, so the order decides what a failure leaves behind: if the
// identifier cannot be parsed, name and gold are already the stored ones while level and
// everything after it are still the old ones.
void readSteps() {
  Player::Name(KeyValueStore::GetString(PlayerStore::NameKey));
  Player::Gold(KeyValueStore::GetInt(PlayerStore::GoldKey));
  Player::Guid(parseStored(PlayerStore::GuidKey, [] { return Guid::Parse(KeyValueStore::GetString(PlayerStore::GuidKey)); }));
  Player::Level(KeyValueStore::GetInt(PlayerStore::LevelKey));
  Player::NextRewardTime(parseStored(PlayerStore::NextRewardTimeKey, [] {
    return Utils::Date::FromString(KeyValueStore::GetString(PlayerStore::NextRewardTimeKey));
  }));
  // A value is set in every case: a missing key or a stored empty text gives the empty text, not
  // the absence of a value.
  Player::SelectedWeapon(KeyValueStore::GetString(PlayerStore::SelectedWeaponKey));
  const std::string owned = KeyValueStore::GetString(PlayerStore::OwnedWeaponsKey);
  size_t start = 0;
  // For "A001;A002;" the pieces start at 0 and 5; at 10, the text's length, no separator is left
  // and the piece is empty, then start becomes 11 and the loop ends. An empty text adds nothing.
  while (start <= owned.size()) {
    size_t end = owned.find(';', start);
    if (end == std::string::npos) end = owned.size();
    // Skips empty pieces, which the separator after the last code produces on each read.
    if (end > start) Player::OwnedWeapons().push_back(owned.substr(start, end - start));
    start = end + 1;
  }
}

// Writes the seven stored values, exactly as stored, to a new file in the data folder and
// returns its path. Never replaces an earlier copy.
std::filesystem::path keepCopy(const std::string& error) {
  Utils::JsonRecord::Json values = Utils::JsonRecord::Json::object();
  for (const std::string* key : kKeys) {
    auto raw = KeyValueStore::GetRaw(*key);
    // Looking up a new name inserts it as null, so a key whose raw value is none of the three
    // types below still appears in the copy, as null.
    auto& v = values[*key];
    if (auto i = std::get_if<int64_t>(&raw)) v = *i;
    else if (auto d = std::get_if<double>(&raw)) v = *d;
    else if (auto s = std::get_if<std::string>(&raw)) v = *s;
  }
  Utils::JsonRecord::Json copy = {{"Error", error}, {"Values", values}};
  const std::string text = Utils::JsonRecord::Dump(copy, 2) + "\n";

  const auto folder = engine::DataFolder::Create();
  const DateTime now = DateTime::Now();
  // Zero padding gives every stem the same width, so the copies sort by time; hour 7 is written as
  // 07.
  const std::string stem = fmt::format("profile-unreadable-{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year(), now.Month(),
                                       now.Day(), now.Hour(), now.Minute(), now.Second());
  for (int n = 1; n < 1000; ++n) {
    // The first try has no number and later ones do: stem.json, stem-2.json, up to stem-999.json.
    // Two failed reads within one second therefore give two files.
    auto path = folder / (n == 1 ? stem + ".json" : fmt::format("{}-{}.json", stem, n));
    std::FILE* raw = std::fopen(path.c_str(), "wx");  // fails if the file exists
    if (!raw) {
      // Only a name already taken is worth another try; any other error would most likely meet the
      // next name too, so it ends the search at once.
      if (errno == EEXIST) continue;
      throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    std::unique_ptr<std::FILE, FileCloser> f(raw);
    // Buffered text may reach the disk only on closing, so the result of fclose counts as well.
    // The pointer is released first so that the file is not closed twice; after a short fwrite it
    // is still held and is closed as the exception leaves.
    if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() || std::fclose(f.release()) != 0)
      throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    return path;
  }
  throw std::runtime_error("cannot find a free name for " + (folder / stem).string());
}
}  // namespace

void PlayerStore::Write() {
  std::string owned;
  // Each code is followed by a separator, the last one included: A001 and A002 become
  // "A001;A002;". A code must not contain ";" itself, as readSteps would split it.
  for (const std::string& code : Player::OwnedWeapons()) owned += code + ";";
  KeyValueStore::Transaction([&] {
    KeyValueStore::SetString(NameKey, Player::Name());
    KeyValueStore::SetInt(GoldKey, Player::Gold());
    KeyValueStore::SetString(GuidKey, Player::Guid().ToString());
    KeyValueStore::SetInt(LevelKey, Player::Level());
    // Must stay the counterpart of Utils::Date::FromString in readSteps; the player record uses
    // separate ISO functions for the same value.
    KeyValueStore::SetString(NextRewardTimeKey, Utils::Date::ToString(Player::NextRewardTime()));
    KeyValueStore::SetString(SelectedWeaponKey, Player::SelectedWeapon().value_or(""));
    KeyValueStore::SetString(OwnedWeaponsKey, owned);
  });
}

void PlayerStore::Read() {
  try {
    readSteps();
  } catch (const std::exception& e) {
    // Has its own handler so that a failure to copy is only logged and does not take the place of
    // the read error.
    try {
      auto copy = keepCopy(e.what());
      engine::Log::Write("Stored profile could not be read (" + std::string(e.what()) +
                         "); its stored values were copied to " + copy.string());
    } catch (const std::exception& copyError) {
      engine::Log::Write("Stored profile could not be read (" + std::string(e.what()) +
                         "); copying its stored values failed: " + copyError.what());
    }
    // The inner handler has finished by now, so this passes on the original read error with its
    // type intact, even when copying failed. The caller must expect a partly filled profile.
    throw;
  }
}

}  // namespace DataContainer

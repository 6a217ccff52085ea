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
#include <tuple>
#include <type_traits>
#include <variant>

#include "common/LocalClock.h"
#include "core/Log.h"
#include "data/JsonRecord.h"
#include "data/Player.h"
#include "data/RewardClock.h"
#include "record/Cell.h"
#include "record/DateTime.h"
#include "record/FieldTypes.h"
#include "record/PlayerFields.h"
#include "record/PlayerValues.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"

namespace DataContainer {
namespace {
using engine::KeyValueStore;
using Raw = KeyValueStore::Raw;

// Moves the profile between memory and the device's store by walking the field description, so
// that reading, writing and the key list cover the same fields. A write converts each field to a
// cell inside one transaction. A read fills a separate set of values while a Reading collects the
// keys that fail; if there are any, the raw stored values go to a new file before the profile is
// replaced, and the error is thrown last.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// What a stored value is, for the message of a value that cannot be read.
std::string describe(const Raw& raw) {
  if (auto i = std::get_if<int64_t>(&raw)) return "the number " + std::to_string(*i);
  if (auto d = std::get_if<double>(&raw)) return fmt::format("the real number {}", *d);
  // A long text is cut for the message: one of 41 bytes shows its first 40 followed by three dots.
  if (auto s = std::get_if<std::string>(&raw))
    return "the text \"" + s->substr(0, 40) + (s->size() > 40 ? "...\"" : "\"");
  if (auto b = std::get_if<KeyValueStore::Blob>(&raw)) return fmt::format("a blob of {} bytes", b->bytes.size());
  return "nothing";
}

// The read of the stored values: each reader gives the stored value, or no value after noting the
// key and why it cannot be read.
class Reading {
 public:
  std::optional<std::string> Text(const std::string& key) {
    const Raw raw = KeyValueStore::GetRaw(key);
    // A missing key is not a failure: it gives the empty text and notes nothing, so a new player's
    // store reads without error.
    if (std::holds_alternative<std::monostate>(raw)) return std::string();
    if (auto s = std::get_if<std::string>(&raw)) return *s;
    return unreadable(key, "holds " + describe(raw) + ", not a text");
  }
  std::optional<int32_t> Int(const std::string& key) {
    const Raw raw = KeyValueStore::GetRaw(key);
    if (std::holds_alternative<std::monostate>(raw)) return 0;
    auto i = std::get_if<int64_t>(&raw);
    // The range is checked before narrowing: a stored 3000000000 is reported as unreadable instead
    // of wrapping to a negative number.
    if (i && *i >= std::numeric_limits<int32_t>::min() && *i <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(*i);
    return unreadable(key, "holds " + describe(raw) + ", not a 32-bit integer");
  }
  std::optional<record::Cell> Cell(const std::string& key, record::CellKind kind) {
    if (kind == record::CellKind::Text) return Text(key);
    // Int has already noted a failure, so the empty result is passed on without noting the key
    // again.
    if (auto i = Int(key)) return int64_t{*i};
    return std::nullopt;
  }
  // Runs decode, which fails with std::invalid_argument for a value it cannot take.
  template <class F>
  bool Decoded(const std::string& key, F&& decode) {
    // Only std::invalid_argument counts as an unreadable value. Another exception passes through
    // and ends the read before the profile is touched.
    try {
      decode();
      return true;
    } catch (const std::invalid_argument& e) {
      unreadable(key, e.what());
      return false;
    }
  }
  const std::vector<std::string>& Keys() const { return _keys; }
  std::string Message() const { return "stored profile: " + fmt::format("{}", fmt::join(_problems, "; ")); }

 private:
  // Returning nullopt lets readers of different value types note a problem and give no value in
  // one statement.
  std::nullopt_t unreadable(const std::string& key, const std::string& why) {
    _keys.push_back(key);
    _problems.push_back("\"" + key + "\" " + why);
    return std::nullopt;
  }
  std::vector<std::string> _keys, _problems;
};

Utils::JsonRecord::Json jsonOf(const Raw& raw) {
  if (auto i = std::get_if<int64_t>(&raw)) return *i;
  if (auto d = std::get_if<double>(&raw)) return *d;
  if (auto s = std::get_if<std::string>(&raw)) return *s;
  if (auto b = std::get_if<KeyValueStore::Blob>(&raw)) {
    std::string hex;
    for (unsigned char c : b->bytes) hex += fmt::format("{:02x}", c);
    // A blob becomes an object, so it stays distinct from a stored text: the bytes 10 and 255 give
    // {"BlobHex": "0aff"}.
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
    // Missing keys are left out, so the copy shows which values were really stored.
    if (!std::holds_alternative<std::monostate>(raw)) values[key] = jsonOf(raw);
  }
  Utils::JsonRecord::Json copy = {{"Error", error}, {"Values", values}};
  const std::string text = Utils::JsonRecord::Dump(copy, 2) + "\n";

  const auto folder = engine::DataFolder::Create();
  const DateTime now = LocalClock::Now();
  const std::string stem = fmt::format("profile-unreadable-{:04}{:02}{:02}-{:02}{:02}{:02}", now.Year(), now.Month(),
                                       now.Day(), now.Hour(), now.Minute(), now.Second());
  for (int n = 1; n < 1000; ++n) {
    // The first copy has no number; a second one within the same second ends in "-2.json".
    auto path = folder / (n == 1 ? stem + ".json" : fmt::format("{}-{}.json", stem, n));
    std::FILE* raw = std::fopen(path.c_str(), "wx");  // fails if the file exists
    if (!raw) {
      // Only a taken name is worth another try; other errors, such as a folder that cannot be
      // written, end the search at once.
      if (errno == EEXIST) continue;
      throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
    }
    std::unique_ptr<std::FILE, FileCloser> f(raw);
    // Closing is part of the check because buffered bytes may fail to reach the disk only then.
    // The release keeps the deleter from closing the file twice; after a short write it is not
    // reached, and the deleter closes the file.
    if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() || std::fclose(f.release()) != 0)
      throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(errno));
    return path;
  }
  throw std::runtime_error("cannot find a free name for " + (folder / stem).string());
}
}  // namespace

const std::string PlayerStore::GuidKey = std::get<record::PlayerKeyIndex>(record::PlayerFields).StoreKey;

bool UnreadableProfile::Holds(const std::string& key) const {
  return std::find(_keys.begin(), _keys.end(), key) != _keys.end();
}

const std::vector<std::string>& PlayerStore::Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> all;
    record::ForEachPlayerField([&](const auto& field, size_t) {
      // The test is made at compile time, so a field not kept on the device needs no StoreKey.
      if constexpr (record::TypeOf<decltype(field)>::KeptOnDevice) all.emplace_back(field.StoreKey);
    });
    return all;
  }();
  return keys;
}

void PlayerStore::Write() {
  const record::PlayerValues& profile = Player::Values();
  // The offset is taken once, so every field of this write is converted with the same one.
  const record::StoreContext context{RewardClock::ZoneOffsetMinutes()};
  KeyValueStore::Transaction([&] {
    record::ForEachPlayerField([&](const auto& field, size_t) {
      using Type = record::TypeOf<decltype(field)>;
      if constexpr (Type::KeptOnDevice) {
        const record::Cell cell = Type::ToStore(profile.*field.Value, context);
        if (auto i = std::get_if<int64_t>(&cell))
          KeyValueStore::SetInt(field.StoreKey, static_cast<int32_t>(*i));
        else
          KeyValueStore::SetString(field.StoreKey, std::get<std::string>(cell));
      }
    });
  });
}

// Every readable value is set; one that cannot be read is set to its initial value.
void PlayerStore::Read() {
  Reading r;
  const record::StoreContext context{RewardClock::ZoneOffsetMinutes()};
  record::PlayerValues next = Player::Values();  // a list's stored codes are appended to the held list
  record::ForEachPlayerField([&](const auto& field, size_t) {
    using Type = record::TypeOf<decltype(field)>;
    if constexpr (Type::KeptOnDevice) {
      auto& value = next.*field.Value;
      const std::optional<record::Cell> cell = r.Cell(field.StoreKey, Type::Kind);
      // A missing cell skips the decoding, so each bad key is noted once. The reset also drops
      // whatever a failed decoding had already put into the value, including list entries held
      // before.
      if (!cell || !r.Decoded(field.StoreKey, [&] { Type::FromStore(*cell, context, value); })) value = {};
    }
  });
  if (!r.Keys().empty()) KeepCopy(r.Message());  // before anything can save over the record
  Player::Values() = std::move(next);
  // Thrown after the assignment, so a caller that catches it already has the readable values in
  // the profile.
  if (!r.Keys().empty()) throw UnreadableProfile(r.Message(), r.Keys());
}

std::optional<::Guid> PlayerStore::StoredGuid() {
  // Checked first because Text gives the empty text for a missing key, which would then go to the
  // GUID parser as if it had been stored.
  if (!KeyValueStore::HasKey(GuidKey)) return ::Guid();
  Reading r;
  const std::optional<std::string> text = r.Text(GuidKey);
  ::Guid guid;
  if (!text || !r.Decoded(GuidKey, [&] { guid = Guid::Parse(*text); })) return std::nullopt;
  return guid;
}

bool PlayerStore::HoldsAnyKey() {
  return std::any_of(Keys().begin(), Keys().end(), [](const std::string& k) { return KeyValueStore::HasKey(k); });
}

void PlayerStore::KeepCopy(const std::string& reason) {
  // A failed copy is only logged, so Read still goes on to set the profile and report the
  // unreadable keys.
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

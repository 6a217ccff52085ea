// The asset registry: lookup by kind and name, and the loaders (see Assets.h).
#include "core/Assets.h"

#include <stddef.h>
#include <map>
#include <type_traits>
#include <utility>

namespace engine {
namespace {
// Keeps assets as untyped shared pointers beside their type, so that a lookup can check the type
// before the caller casts. Get looks among the registered assets first and then asks the kind's
// loader, storing what it makes through Put. Sprites and clips defer their own work: pixels are
// painted, and pending samples waited for, on first request.
struct Entry {
  std::type_index type;
  std::shared_ptr<void> asset;
};
struct Registry {
  std::map<std::string, std::map<std::string, Entry>> byKind;
  std::map<std::string, std::pair<std::type_index, Assets::Loader>> loaders;
  std::map<const void*, std::string> names;
};
// Built on first call, so registering from another file's static initialiser works too.
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

const std::vector<uint32_t>& Sprite::Pixels() const {
  if (!_painted) {
    _pixels.assign(static_cast<size_t>(width) * height, 0);
    if (paint) paint(_pixels, width, height);
    // Set after painting, so a paint function that throws is tried again on the next call.
    _painted = true;
  }
  return _pixels;
}

const std::vector<float>& AudioClip::Samples() const {
  if (_pending.valid()) {
    // Blocks until the samples are rendered; dropping the future afterwards makes later calls
    // return the stored copy directly.
    _samples = _pending.get();
    _pending = {};
  }
  return _samples;
}

void AudioClip::SetSamples(std::vector<float> samples) {
  _pending = {};
  _samples = std::move(samples);
  _count = _samples.size();
}

void AudioClip::SetPending(size_t count, std::shared_future<std::vector<float>> samples) {
  _samples.clear();
  // The count is known before rendering ends, so Length never has to wait.
  _count = count;
  _pending = std::move(samples);
}

void Assets::Put(const std::string& kind, const std::string& name, std::type_index type, std::shared_ptr<void> asset) {
  auto& r = registry();
  // Must come before the move below, which empties the pointer.
  r.names[asset.get()] = name;
  r.byKind[kind].insert_or_assign(name, Entry{type, std::move(asset)});
}

void* Assets::Get(const std::string& kind, const std::string& name, std::type_index type) {
  auto& r = registry();
  auto k = r.byKind.find(kind);
  if (k != r.byKind.end()) {
    auto e = k->second.find(name);
    // A registered name with another type gives null at once, without trying the loader.
    if (e != k->second.end()) return e->second.type == type ? e->second.asset.get() : nullptr;
  }
  auto l = r.loaders.find(kind);
  if (l == r.loaders.end() || l->second.first != type) return nullptr;
  auto made = l->second.second(name);
  // A failed load is not remembered, so the next Get asks the loader again.
  if (!made) return nullptr;
  void* raw = made.get();
  Put(kind, name, type, std::move(made));
  return raw;
}

std::vector<std::string> Assets::Names(const std::string& kind) {
  std::vector<std::string> out;
  auto& r = registry();
  auto k = r.byKind.find(kind);
  if (k != r.byKind.end())
    for (auto& [name, e] : k->second) out.push_back(name);
  return out;
}

std::string Assets::NameOf(const void* asset) {
  auto& r = registry();
  auto it = r.names.find(asset);
  return it == r.names.end() ? std::string() : it->second;
}

// Loaders stay, so their assets can be made again on demand.
void Assets::Clear() {
  auto& r = registry();
  r.byKind.clear();
  r.names.clear();
}

void Assets::SetLoader(const std::string& kind, std::type_index type, Loader loader) {
  registry().loaders.insert_or_assign(kind, std::make_pair(type, std::move(loader)));
}

}  // namespace engine

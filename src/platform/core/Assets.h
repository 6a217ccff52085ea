// Named assets looked up by kind and name: sprites, sound clips, records, animation assets and
// anything else the game registers. Screen descriptions name them as { "asset": "kind/name" }.
#pragma once
#include <stddef.h>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "core/Types.h"

namespace engine {

// A picture. Art is made by code: `paint` fills width x height RGBA pixels (0xAABBGGRR, row by
// row) the first time the picture is drawn, so headless runs that draw nothing pay nothing.
class Sprite {
 public:
  std::string name;
  int width = 0, height = 0;  // pixel rectangle
  float pixelsPerUnit = 100;  // world size = pixels / pixelsPerUnit
  Vec2 pivot{0.5f, 0.5f};     // 0..1 within the rectangle
  std::function<void(std::vector<uint32_t>& pixels, int width, int height)> paint;

  // The painted pixels (painted on first use).
  const std::vector<uint32_t>& Pixels() const;

 private:
  mutable std::vector<uint32_t> _pixels;
  mutable bool _painted = false;
};

// A sound: mono PCM samples in -1..1 made by code. A clip made from a recipe knows its length at
// once and has its samples rendered apart (see ClipRecipe.h): asking for them waits until they
// are ready. A silent device never asks, so a headless run only ever works out lengths.
class AudioClip {
 public:
  std::string name;
  int sampleRate = 44100;

  const std::vector<float>& Samples() const;
  void SetSamples(std::vector<float> samples);
  // Samples that `samples` will hold once rendered (on a worker thread, or deferred to this call).
  void SetPending(size_t count, std::shared_future<std::vector<float>> samples);
  size_t SampleCount() const { return _count; }
  float Length() const { return sampleRate > 0 ? static_cast<float>(_count) / sampleRate : 0; }

 private:
  mutable std::shared_future<std::vector<float>> _pending;
  mutable std::vector<float> _samples;
  size_t _count = 0;
};

class AssetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Assets {
 public:
  // Registers an asset under kind and name; a later registration under the same names replaces it.
  template <class T>
  static void Add(const std::string& kind, const std::string& name, std::shared_ptr<T> asset) {
    Put(kind, name, std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(asset)));
  }
  // The asset, or null when there is none of that kind, name and type.
  template <class T>
  static T* Find(const std::string& kind, const std::string& name) {
    return static_cast<T*>(Get(kind, name, std::type_index(typeid(T))));
  }
  // The asset; fails with an AssetError naming kind and name when there is none.
  template <class T>
  static T& Require(const std::string& kind, const std::string& name) {
    if (T* t = Find<T>(kind, name)) return *t;
    throw AssetError("no asset " + kind + "/" + name);
  }
  // Every name registered under a kind, in name order.
  static std::vector<std::string> Names(const std::string& kind);
  // The name under which an asset pointer is registered (empty when unknown).
  static std::string NameOf(const void* asset);
  static void Clear();

  // Untyped access, used by the screen-description loader.
  static void* Get(const std::string& kind, const std::string& name, std::type_index type);
  static void Put(const std::string& kind, const std::string& name, std::type_index type, std::shared_ptr<void> asset);
  // A hook that can make an asset on demand (templates are loaded from files when first named).
  using Loader = std::function<std::shared_ptr<void>(const std::string& name)>;
  static void SetLoader(const std::string& kind, std::type_index type, Loader loader);
};

}  // namespace engine

// ParticleSystem: a burst (and optionally a stream) of small sprites flying from the object, for
// hit, collect and break effects. Particles live in world space, scaled by the object's scale at
// the moment they are emitted, fade and shrink from their start to their end values, and draw in
// the world order like a SpriteRenderer. They use a random source of their own, so effects never
// change the sequence of the game's shared random source.
#pragma once
#include <cstdint>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, life = 1;
    float size = 1;  // world units at birth (scaled by sizeStart..sizeEnd over the life)
    float rotation = 0, spin = 0;
  };

  const Sprite* sprite = nullptr;  // null: a soft round dot
  int burst = 12;                  // emitted on the first frame
  float rate = 0;                  // per second after the burst
  float duration = 0;              // seconds the rate runs (0: as long as the object lives)
  float lifetime = 0.6f;           // seconds
  float lifetimeSpread = 0.3f;     // each life is lifetime * (1 - spread .. 1)
  float speedMin = 2, speedMax = 5;
  float direction = 90;  // degrees, counter-clockwise from +x
  float spread = 360;    // degrees of the cone around direction
  float radius = 0;      // particles start anywhere within this radius
  float gravity = 0;     // units per second squared, downward
  float drag = 0;        // fraction of the speed lost per second
  float sizeStart = 0.3f, sizeEnd = 0.0f;
  float sizeSpread = 0.3f;  // each size is size * (1 - spread .. 1)
  float spin = 0;           // degrees per second, either way
  Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};
  int sortingOrder = 50;
  bool additive = false;  // light adds to what lies below (sparks and glows)

  ParticleSystem();

  void Start() override;
  void Update() override;
  // Emits n particles now.
  void Emit(int n);
  const std::vector<Particle>& Particles() const { return _particles; }
  // The size and colour of a particle now.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  static void Reflect(TypeBuilder<ParticleSystem>& t);

 private:
  float Random01();
  std::vector<Particle> _particles;
  float _emitted = 0, _elapsed = 0;
  uint32_t _rng = 0;
};

}  // namespace engine

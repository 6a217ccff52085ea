// Box2DShapes: the Box2D shapes of a collider's convex pieces (engine-internal; game code never
// includes Box2D). Pieces Box2D would refuse (corners closer than its weld distance, no area)
// are dropped here rather than handed to it.
#pragma once
#include <box2d/box2d.h>
#include <stddef.h>
#include <vector>

#include "physics/Collider2D.h"

namespace engine {

class Box2DShapes {
 public:
  Box2DShapes() = default;
  Box2DShapes(const Box2DShapes&) = delete;
  Box2DShapes& operator=(const Box2DShapes&) = delete;

  // Replaces the shapes with those of the pieces; returns how many pieces were dropped.
  size_t Build(const std::vector<ColliderPiece>& pieces);
  const std::vector<const b2Shape*>& All() const { return all_; }
  bool Empty() const { return all_.empty(); }
  // The box around all the shapes in the collider's own frame.
  const b2AABB& LocalBounds() const { return bounds_; }
  // How far from the frame's origin the box reaches (its farthest corner).
  float Reach() const { return reach_; }

 private:
  std::vector<b2PolygonShape> polygons_;
  std::vector<b2CircleShape> circles_;
  std::vector<const b2Shape*> all_;
  b2AABB bounds_{};
  float reach_ = 0;
};

}  // namespace engine

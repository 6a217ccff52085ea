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
  const std::vector<const b2Shape*>& All() const { return _all; }
  bool Empty() const { return _all.empty(); }
  // The box around all the shapes in the collider's own frame.
  const b2AABB& LocalBounds() const { return _bounds; }
  // How far from the frame's origin the box reaches (its farthest corner).
  float Reach() const { return _reach; }

 private:
  std::vector<b2PolygonShape> _polygons;
  std::vector<b2CircleShape> _circles;
  std::vector<const b2Shape*> _all;
  b2AABB _bounds{};
  float _reach = 0;
};

}  // namespace engine

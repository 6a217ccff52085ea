// Splits a simple polygon (convex or not, either winding) into convex pieces of at most a given
// number of vertices, the form the collision routines accept: ear clipping into triangles, then
// merging neighbouring pieces while the union stays convex (Hertel-Mehlhorn).
#pragma once
#include <stddef.h>
#include <vector>

#include "core/Types.h"

namespace engine {

class ConvexDecomposition {
 public:
  // Pieces counter-clockwise. Repeated points and points on a straight edge are dropped; a
  // polygon with no area (fewer than 3 distinct corners, all on a line) gives no piece.
  static std::vector<std::vector<Vec2>> Split(const std::vector<Vec2>& polygon, size_t maxVertices);
  // Twice the signed area: positive when the points run counter-clockwise.
  static double SignedArea2(const std::vector<Vec2>& polygon);
  static bool IsConvex(const std::vector<Vec2>& polygon);
};

}  // namespace engine

// Splitting a simple polygon into convex pieces (see ConvexDecomposition.h).
#include "physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace engine {
namespace {
// Mostly compared with cross products, which are areas, not distances.
constexpr double kEpsilon = 1e-9;

// Twice the signed area of triangle o, a, b, positive when it turns counter-clockwise: (0,0),
// (1,0), (0,1) gives 1. Widening before subtracting keeps the float differences from being rounded
// to float.
double Cross(Vec2 o, Vec2 a, Vec2 b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

// Drops repeated points and corners on a straight line; the result runs counter-clockwise.
std::vector<Vec2> Clean(const std::vector<Vec2>& in) {
  std::vector<Vec2> pts;
  for (Vec2 p : in)
    if (pts.empty() || std::hypot(p.x - pts.back().x, p.y - pts.back().y) > 1e-6) pts.push_back(p);
  // The loop above compares neighbours only, so an outline closed by repeating its first point is
  // trimmed here.
  while (pts.size() > 1 && std::hypot(pts.front().x - pts.back().x, pts.front().y - pts.back().y) <= 1e-6)
    pts.pop_back();
  bool removed = true;
  // Removing a corner gives its neighbours new neighbours, which may now be straight, so passes
  // repeat until one removes nothing.
  while (removed && pts.size() >= 3) {
    removed = false;
    for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
      const size_t n = pts.size();
      Vec2 a = pts[(i + n - 1) % n], b = pts[i], c = pts[(i + 1) % n];
      const double len = std::hypot(c.x - a.x, c.y - a.y);
      if (std::fabs(Cross(a, b, c)) <= kEpsilon * std::max(1.0, len * len)) {
        pts.erase(pts.begin() + static_cast<long>(i));
        removed = true;
        // The next corner has slid into slot i and must be tested too. At i = 0 the unsigned index
        // wraps, and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  if (pts.size() < 3) return {};
  // EarClip and ConvexIndices take a positive turn as convex, so clockwise input has to be
  // reversed first.
  if (ConvexDecomposition::SignedArea2(pts) < 0) std::reverse(pts.begin(), pts.end());
  return pts;
}

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Needs a, b, c counter-clockwise. Points on an edge count as inside, so a corner merely
  // touching the triangle blocks the ear.
  return Cross(a, b, p) >= -kEpsilon && Cross(b, c, p) >= -kEpsilon && Cross(c, a, p) >= -kEpsilon;
}

// Triangles (as index triples into pts) of a counter-clockwise simple polygon.
std::vector<std::vector<size_t>> EarClip(const std::vector<Vec2>& pts) {
  std::vector<size_t> ring(pts.size());
  for (size_t i = 0; i < ring.size(); ++i) ring[i] = i;
  std::vector<std::vector<size_t>> tris;
  // Each pass removes one corner or breaks out, so the loop ends; n corners give at most n - 2
  // triangles.
  while (ring.size() > 3) {
    const size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n && !clipped; ++i) {
      const size_t ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
      if (Cross(pts[ia], pts[ib], pts[ic]) <= kEpsilon) continue;  // reflex or flat corner
      bool ear = true;
      for (size_t j = 0; j < n && ear; ++j) {
        const size_t ip = ring[j];
        if (ip == ia || ip == ib || ip == ic) continue;
        if (InsideTriangle(pts[ip], pts[ia], pts[ib], pts[ic])) ear = false;
      }
      if (!ear) continue;
      tris.push_back({ia, ib, ic});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
    }
    if (!clipped) {
      // A self-touching outline has no clean ear: cut the first convex corner anyway.
      for (size_t i = 0; i < n && !clipped; ++i) {
        const size_t ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
        if (Cross(pts[ia], pts[ib], pts[ic]) <= kEpsilon) continue;
        tris.push_back({ia, ib, ic});
        ring.erase(ring.begin() + static_cast<long>(i));
        clipped = true;
      }
      // No corner turns left any more; the triangles cut so far are kept.
      if (!clipped) break;
    }
  }
  if (ring.size() == 3 && Cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > kEpsilon) tris.push_back(ring);
  return tris;
}

// The tolerance lets straight corners through, which merging can create where two pieces meet.
bool ConvexIndices(const std::vector<size_t>& poly, const std::vector<Vec2>& pts) {
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i)
    if (Cross(pts[poly[i]], pts[poly[(i + 1) % n]], pts[poly[(i + 2) % n]]) < -kEpsilon) return false;
  return true;
}

// The union of two counter-clockwise pieces that share the edge a->b in `p` (b->a in `q`).
std::vector<size_t> Join(const std::vector<size_t>& p, size_t ia, const std::vector<size_t>& q, size_t jb) {
  // p: ... p[ia] = a, p[ia+1] = b ...; q: ... q[jb] = b, q[jb+1] = a ...
  std::vector<size_t> out;
  // Example: p = {0, 1, 2} with ia = 2 and q = {0, 2, 3} with jb = 0 share the edge 2->0. p gives
  // 0, 1 and q gives 2, 3, so the result is {0, 1, 2, 3}.
  const size_t np = p.size(), nq = q.size();
  for (size_t k = 0; k < np; ++k) out.push_back(p[(ia + 1 + k) % np]);      // b ... a
  out.pop_back();                                                           // drop a, q brings it
  for (size_t k = 0; k < nq - 1; ++k) out.push_back(q[(jb + 1 + k) % nq]);  // a ... (before b)
  return out;
}
}  // namespace

// Shoelace sum, positive for counter-clockwise order: a counter-clockwise unit square gives 2. An
// empty polygon gives 0.
double ConvexDecomposition::SignedArea2(const std::vector<Vec2>& poly) {
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
    a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return a;
}

bool ConvexDecomposition::IsConvex(const std::vector<Vec2>& polygon) {
  // Cleaning first makes the answer independent of winding and repeated points; an outline with no
  // usable area left is not convex.
  std::vector<Vec2> pts = Clean(polygon);
  if (pts.empty()) return false;
  std::vector<size_t> idx(pts.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  return ConvexIndices(idx, pts);
}

std::vector<std::vector<Vec2>> ConvexDecomposition::Split(const std::vector<Vec2>& polygon, size_t maxVertices) {
  const std::vector<Vec2> pts = Clean(polygon);
  if (pts.empty()) return {};
  // Triangles are the smallest pieces, so a lower limit could not be met.
  maxVertices = std::max<size_t>(3, maxVertices);
  std::vector<std::vector<size_t>> pieces;
  std::vector<size_t> all(pts.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  // A convex outline with too many corners is cut as well, then merged back up to the limit.
  if (pts.size() <= maxVertices && ConvexIndices(all, pts))
    pieces.push_back(all);
  else
    pieces = EarClip(pts);

  // Merge pieces across shared edges while the result stays convex and small enough.
  bool merged = true;
  // Every merge removes one piece, so this ends. The scan restarts each time because the grown
  // piece may now fit others.
  while (merged) {
    merged = false;
    for (size_t p = 0; p < pieces.size() && !merged; ++p)
      for (size_t q = p + 1; q < pieces.size() && !merged; ++q) {
        const auto& P = pieces[p];
        const auto& Q = pieces[q];
        // The two shared corners are counted in both pieces: a quad and a triangle join into 4 + 3
        // - 2 = 5 corners.
        if (P.size() + Q.size() - 2 > maxVertices) continue;
        for (size_t i = 0; i < P.size() && !merged; ++i) {
          const size_t a = P[i], b = P[(i + 1) % P.size()];
          for (size_t j = 0; j < Q.size(); ++j) {
            // Both pieces run counter-clockwise, so a shared edge appears in opposite directions.
            if (Q[j] != b || Q[(j + 1) % Q.size()] != a) continue;
            std::vector<size_t> u = Join(P, i, Q, j);
            if (ConvexIndices(u, pts)) {
              pieces[p] = std::move(u);
              // q comes after p, so erasing it leaves p's slot in place. Q is no longer valid
              // here, and merged ends the scan before it is read again.
              pieces.erase(pieces.begin() + static_cast<long>(q));
              merged = true;
            }
            break;
          }
        }
      }
  }

  std::vector<std::vector<Vec2>> out;
  out.reserve(pieces.size());
  for (auto& piece : pieces) {
    std::vector<Vec2> v;
    v.reserve(piece.size());
    for (size_t i : piece) v.push_back(pts[i]);
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace engine

// The software vector painter. Each shape is flattened into contours in picture pixels; the
// fill's coverage comes from a signed-area accumulation buffer (the exact area of each pixel
// inside the contours), an outline's from the distance of each pixel centre to the nearest
// edge. Colours are blended source-over in premultiplied floating point.
#include "render/VectorPainter.h"

#include <stddef.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "core/Types.h"

namespace engine {
namespace {

// Turns a recipe's shapes into packed 8-bit pixels. Paint clears the output, draws the shapes in
// order onto one premultiplied float canvas, and converts that canvas at the end. For each shape,
// PaintShape flattens the contours, moves them into picture pixels and clips a box around them; it
// then fills one buffer for the fill and one for the outline and blends both row by row. Gradients
// are looked up in the shape's own coordinates, so pixel centres are mapped back through the
// inverse transform.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1)
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// Adds the signed area of one line to the accumulation buffer `acc` (stride w + 2, h rows), in
// coordinates relative to the box. After a running sum along each row, the absolute value is the
// coverage of each pixel.
void AccumulateLine(std::vector<float>& acc, int w, int h, Vec2 p0, Vec2 p1) {
  // A level line adds no signed area, and leaving here keeps the slope below from dividing by
  // zero.
  if (p0.y == p1.y) return;
  float dir = 1;
  // Lines are walked downwards; dir remembers the original direction, so the two sides of a
  // contour add opposite signs and the running sum falls back to zero past its far side.
  if (p0.y > p1.y) {
    std::swap(p0, p1);
    dir = -1;
  }
  // Points left or right of the box project onto its sides: the coverage inside is unchanged.
  p0.x = std::clamp(p0.x, 0.0f, static_cast<float>(w));
  p1.x = std::clamp(p1.x, 0.0f, static_cast<float>(w));
  const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
  float x = p0.x;
  int yStart = static_cast<int>(std::floor(p0.y));
  // A line starting above the box is advanced to where it crosses row 0.
  if (yStart < 0) {
    x -= p0.y * dxdy;
    yStart = 0;
  }
  const int yEnd = std::min(h, static_cast<int>(std::ceil(p1.y)));
  // Two spare columns, because a line at x = w writes to row[w] and row[w + 1].
  const int stride = w + 2;
  for (int y = yStart; y < yEnd; ++y) {
    float* row = acc.data() + static_cast<size_t>(y) * stride;
    const float dy = std::min(static_cast<float>(y + 1), p1.y) - std::max(static_cast<float>(y), p0.y);
    const float xnext = x + dxdy * dy;
    const float d = dy * dir;
    const float x0 = std::min(x, xnext), x1 = std::max(x, xnext);
    const float x0floor = std::floor(x0);
    const int x0i = static_cast<int>(x0floor);
    const float x1ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1ceil);
    // Within one pixel column the mean x splits the height. A line straight down a full row at x =
    // 2.25 adds 0.75 to column 2 and 0.25 to column 3, so the sum reads 0.75 there and 1 from then
    // on.
    if (x1i <= x0i + 1) {
      const float xmf = 0.5f * (x + xnext) - x0floor;
      row[x0i] += d - d * xmf;
      row[x0i + 1] += d * xmf;
    } else {
      // Across several columns, s is the share of the height per column, a0 and am the corner
      // triangles at both ends. From x = 0.5 to 2.5 with d = 1, the columns get 0.0625, 0.4375,
      // 0.4375 and 0.0625: together d, as they must be for the pixels further right.
      const float s = 1.0f / (x1 - x0);
      const float x0f = x0 - x0floor;
      const float a0 = 0.5f * s * (1 - x0f) * (1 - x0f);
      const float x1f = x1 - x1ceil + 1;
      const float am = 0.5f * s * x1f * x1f;
      row[x0i] += d * a0;
      if (x1i == x0i + 2) {
        row[x0i + 1] += d * (1 - a0 - am);
      } else {
        const float a1 = s * (1.5f - x0f);
        row[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi) row[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        row[x1i - 1] += d * (1 - a2 - am);
      }
      row[x1i] += d * am;
    }
    x = xnext;
  }
}

// Lowers `dist` (box-relative, w x h) to the distance of each pixel centre from segment a-b,
// for the pixels within `reach` of it.
void DistanceToSegment(std::vector<float>& dist, int w, int h, Vec2 a, Vec2 b, float reach) {
  const int xs = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
  const int xe = std::min(w, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
  const int ys = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
  const int ye = std::min(h, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
  const Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // A segment of no length gets 0, so t stays 0 and the distance is to the point a.
  const float inv = len2 > 0 ? 1.0f / len2 : 0.0f;
  for (int y = ys; y < ye; ++y) {
    float* row = dist.data() + static_cast<size_t>(y) * w;
    const float py = static_cast<float>(y) + 0.5f;
    for (int x = xs; x < xe; ++x) {
      const float px = static_cast<float>(x) + 0.5f;
      float t = ((px - a.x) * ab.x + (py - a.y) * ab.y) * inv;
      // Holding t to the segment measures beyond its ends to the end point, which makes outline
      // ends and corners round.
      t = std::clamp(t, 0.0f, 1.0f);
      const float dx = px - (a.x + ab.x * t), dy = py - (a.y + ab.y * t);
      const float d2 = dx * dx + dy * dy;
      // The buffer holds squared distances; PaintShape compares them with reach squared and takes
      // the root only where needed.
      if (d2 < row[x]) row[x] = d2;
    }
  }
}

// The fill's colour at a point, with relative gradient geometry resolved against the bounds.
class PaintSampler {
 public:
  // Keeps a reference to the paint, which must outlive the sampler. The bounds are in the same
  // coordinates as the points later given to At.
  PaintSampler(const Paint& p, Vec2 lo, Vec2 hi) : _p(p) {
    if (p.kind == Paint::Kind::Linear) {
      _from = p.from;
      _to = p.to;
      const Vec2 mid = (lo + hi) * 0.5f;
      if (p.relative == "vertical")
        _from = {mid.x, lo.y}, _to = {mid.x, hi.y};
      else if (p.relative == "horizontal")
        _from = {lo.x, mid.y}, _to = {hi.x, mid.y};
      else if (p.relative == "diagonal")
        _from = lo, _to = hi;
      const Vec2 d = _to - _from;
      const float len2 = d.x * d.x + d.y * d.y;
      // Dividing by the squared length makes the dot product in At run from 0 at _from to 1 at
      // _to. From x = 10 to 30, _dir.x is 0.05, so x = 20 gives 0.5.
      _dir = len2 > 0 ? d * (1.0f / len2) : Vec2{0, 0};
    } else if (p.kind == Paint::Kind::Radial) {
      _centre = p.center;
      _radius = p.radius;
      if (p.relative == "center") {
        _centre = (lo + hi) * 0.5f;
        // A radius set in the paint wins; otherwise it is half the longer side of the bounds.
        if (_radius <= 0) _radius = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
      }
      _inv = _radius > 0 ? 1.0f / _radius : 0.0f;
    }
  }
  Color At(Vec2 q) const {
    switch (_p.kind) {
      case Paint::Kind::Solid: return _p.color;
      case Paint::Kind::Linear: return _p.At((q.x - _from.x) * _dir.x + (q.y - _from.y) * _dir.y);
      case Paint::Kind::Radial: {
        const float dx = q.x - _centre.x, dy = q.y - _centre.y;
        return _p.At(std::sqrt(dx * dx + dy * dy) * _inv);
      }
      default: return {0, 0, 0, 0};
    }
  }

 private:
  const Paint& _p;
  Vec2 _from, _to, _dir, _centre;
  float _radius = 0, _inv = 0;
};

// The source colour is not premultiplied, the destination is. Half-opaque white over opaque black
// gives 0.5 in each colour and an alpha of 1.
inline void Blend(Rgba& dst, Color c, float alpha) {
  const float a = c.a * alpha;
  if (a <= 0) return;
  const float k = 1 - a;
  dst.r = c.r * a + dst.r * k;
  dst.g = c.g * a + dst.g * k;
  dst.b = c.b * a + dst.b * k;
  dst.a = a + dst.a * k;
}

void PaintShape(const Shape& s, const Affine& toPixels, float pixelScale, std::vector<Rgba>& canvas, int W, int H) {
  const Affine t = s.transform.Then(toPixels);
  // Flattening happens before scaling, so a tenth of a pixel is turned into recipe units: 0.025 at
  // a scale of 4.
  const float tolerance = 0.1f / std::max(pixelScale, 1e-3f);
  std::vector<std::vector<Vec2>> local = s.Contours(tolerance);
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{-lo.x, -lo.y};
  for (auto& c : local)
    for (auto p : c) lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)}, hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  // Without any points the bounds are still inverted, and there is nothing to draw.
  if (lo.x > hi.x) return;

  std::vector<std::vector<Vec2>> contours;
  Vec2 plo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 phi{-plo.x, -plo.y};
  for (auto& c : local) {
    std::vector<Vec2> pc;
    pc.reserve(c.size());
    for (auto p : c) {
      const Vec2 q = t.Apply(p);
      pc.push_back(q);
      plo = {std::min(plo.x, q.x), std::min(plo.y, q.y)};
      phi = {std::max(phi.x, q.x), std::max(phi.y, q.y)};
    }
    contours.push_back(std::move(pc));
  }

  const bool hasFill = s.fill.kind != Paint::Kind::None && s.type != Shape::Type::Line;
  const float half = s.outlineWidth * pixelScale * 0.5f;
  const bool hasOutline = half > 0;
  // The outline's alpha reaches zero at most one pixel beyond half, so this margin holds its whole
  // soft edge.
  const float reach = hasOutline ? half + 1.0f : 1.0f;
  // Clipping to the canvas here is what keeps the writes through `out` in range.
  Box box{std::max(0, static_cast<int>(std::floor(plo.x - reach))),
          std::max(0, static_cast<int>(std::floor(plo.y - reach))),
          std::min(W, static_cast<int>(std::ceil(phi.x + reach))),
          std::min(H, static_cast<int>(std::ceil(phi.y + reach)))};
  if (box.Empty()) return;
  const int bw = box.W(), bh = box.H();
  const Vec2 origin{static_cast<float>(box.x0), static_cast<float>(box.y0)};

  std::vector<float> acc;
  if (hasFill) {
    acc.assign(static_cast<size_t>(bw + 2) * bh, 0.0f);
    for (auto& c : contours) {
      for (size_t i = 0; i < c.size(); ++i) {
        // The wrap to the first point closes each contour; with a gap, the running sum would carry
        // coverage on to the right edge.
        const Vec2 a = c[i] - origin, b = c[(i + 1) % c.size()] - origin;
        AccumulateLine(acc, bw, bh, a, b);
      }
    }
  }
  std::vector<float> dist;
  if (hasOutline) {
    dist.assign(static_cast<size_t>(bw) * bh, std::numeric_limits<float>::max());
    const bool closed = s.type != Shape::Type::Line || s.closed;
    for (auto& c : contours) {
      // An open line of one point has no segments, so this call is what draws it as a dot.
      if (c.size() == 1) DistanceToSegment(dist, bw, bh, c[0] - origin, c[0] - origin, reach);
      const size_t n = closed ? c.size() : c.size() - 1;
      for (size_t i = 0; i < n; ++i)
        DistanceToSegment(dist, bw, bh, c[i] - origin, c[(i + 1) % c.size()] - origin, reach);
    }
  }

  // Takes the bounds from before the transform, so a relative gradient turns and stretches with
  // its shape.
  const PaintSampler sampler(s.fill, lo, hi);
  const Affine inv = t.Inverse();
  // An outline 0.4 pixels wide is drawn with the profile of a one-pixel line at 0.4 of its alpha.
  const float thin = std::min(1.0f, half * 2);  // hairlines fade rather than vanish
  for (int y = 0; y < bh; ++y) {
    float run = 0;
    const float* arow = hasFill ? acc.data() + static_cast<size_t>(y) * (bw + 2) : nullptr;
    const float* drow = hasOutline ? dist.data() + static_cast<size_t>(y) * bw : nullptr;
    Rgba* out = canvas.data() + static_cast<size_t>(box.y0 + y) * W + box.x0;
    for (int x = 0; x < bw; ++x) {
      if (hasFill) {
        run += arow[x];
        // The absolute value makes the contour's direction irrelevant. Overlaps in the same
        // direction are capped at 1, while an inner contour running the opposite way cancels to 0
        // and leaves a hole.
        const float cover = std::min(1.0f, std::abs(run));
        if (cover > 1e-4f) {
          const Vec2 q = inv.Apply({origin.x + static_cast<float>(x) + 0.5f, origin.y + static_cast<float>(y) + 0.5f});
          Blend(out[x], sampler.At(q), cover * s.opacity);
        }
      }
      if (hasOutline && drow[x] < reach * reach) {
        const float d = std::sqrt(drow[x]);
        // With half = 2 the alpha is 1 up to a distance of 1.5, 0.5 at 2 and 0 from 2.5. The
        // outline is blended after the fill, so it covers the fill's edge.
        const float a = std::clamp(std::max(half, 0.5f) + 0.5f - d, 0.0f, 1.0f) * thin;
        if (a > 0) Blend(out[x], s.outlineColor, a * s.opacity);
      }
    }
  }
}

}  // namespace

int VectorPainter::ScaledSize(int size, float scale) {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

void VectorPainter::Paint(const SpriteRecipe& recipe, std::vector<uint32_t>& pixels, int width, int height) {
  pixels.assign(static_cast<size_t>(width) * height, 0);
  if (width <= 0 || height <= 0 || recipe.width <= 0 || recipe.height <= 0) return;
  std::vector<Rgba> canvas(static_cast<size_t>(width) * height);
  const float sx = static_cast<float>(width) / static_cast<float>(recipe.width);
  const float sy = static_cast<float>(height) / static_cast<float>(recipe.height);
  const Affine toPixels = Affine::Scale(sx, sy);
  // Unequal scales share their geometric mean for outline widths and tolerance: 2 and 8 give 4.
  const float pixelScale = std::sqrt(sx * sy);
  for (const Shape& s : recipe.shapes) PaintShape(s, toPixels, pixelScale, canvas, width, height);
  for (size_t i = 0; i < canvas.size(); ++i) {
    const Rgba& c = canvas[i];
    // Untouched pixels keep the 0 assigned above, and the division below never sees a zero alpha.
    if (c.a <= 0) continue;
    const float inv = 1.0f / c.a;
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Undoes the premultiplication and packs red lowest, alpha highest: half-opaque red, stored as
    // r = 0.5 and a = 0.5, becomes 0x800000FF.
    pixels[i] = byte(c.r * inv) | byte(c.g * inv) << 8 | byte(c.b * inv) << 16 | byte(c.a) << 24;
  }
}

}  // namespace engine

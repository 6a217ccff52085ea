// A sprite recipe: the vector description of a picture, read from assets/art/<name>.json and
// painted by VectorPainter at any scale. The format:
//
//   { "width": 256, "height": 128,          picture size in pixels at scale 1
//     "pivot": [0.5, 0.5],                  0..1 from the bottom-left corner (world convention)
//     "pixelsPerUnit": 100,                 world size = pixels / pixelsPerUnit
//     "border": [l, b, r, t],               optional: nine-slice margins in pixels (UI panels)
//     "shapes": [ shape, ... ] }            painted in order, each over the ones before
//
// Shape coordinates are pixels with x to the right and y DOWN from the top-left corner (as in a
// drawing program). Angles are degrees, counter-clockwise as seen, 0 pointing right.
//   { "type": "circle",  "center": [x, y], "radius": r }
//   { "type": "ellipse", "center": [x, y], "radius": [rx, ry] }
//   { "type": "rect",    "rect": [x, y, w, h], "radius": r | [tl, tr, br, bl] }
//   { "type": "polygon", "points": [[x, y], ...] }
//   { "type": "ring",    "center": [x, y], "radius": r, "inner": ri, "from": a0, "to": a1 }
//                        (a full ring without from/to; a pie slice with inner 0)
//   { "type": "star",    "center": [x, y], "points": n, "radius": r, "inner": ri }
//   { "type": "line",    "points": [[x, y], ...], "width": w, "closed": false }  a stroke
// Every shape may have:
//   "fill":    "#RRGGBB[AA]" | "#RGB[A]" | [r, g, b, a] | gradient   (a line uses "color")
//   "outline": { "color": c, "width": w }                    centred on the edge
//   "opacity": 0..1, "rotate": degrees, "about": [x, y] (default: the shape's centre),
//   "scale": s | [sx, sy] (about the same point), "mirror": true (also drawn mirrored about the
//   picture's vertical middle), "repeat": { "count": n, "step": [dx, dy], "rotate": deg,
//   "about": [x, y] } (n copies, each moved and turned once more than the one before).
// A gradient: { "linear": [[x0, y0], [x1, y1]] | "vertical" | "horizontal" | "diagonal",
//               "colors": [c0, c1, ...] | "stops": [[t, c], ...] }
//          or { "radial": [cx, cy] | "center", "radius": r, "colors" | "stops" }.
// Named directions and "center" are relative to the shape's own bounding box (vertical runs
// from its top to its bottom).
#pragma once
#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Types.h"

namespace engine {

class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A 2D affine transform: (x, y) -> (a x + c y + e, b x + d y + f).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Affine Then(const Affine& next) const;  // this first, then next
  Affine Inverse() const;
  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Counter-clockwise as seen on a y-down picture.
  static Affine Rotate(float degrees, Vec2 about);
};

struct ColorStop {
  float t = 0;
  Color color;
};

struct Paint {
  enum class Kind { None, Solid, Linear, Radial };
  Kind kind = Kind::None;
  Color color;                   // Solid
  std::vector<ColorStop> stops;  // gradients, ascending t
  // Geometry in shape-local pixels; `relative` ones are resolved against the shape's bounds.
  Vec2 from, to;  // Linear
  Vec2 center;    // Radial
  float radius = 0;
  std::string relative;     // "", "vertical", "horizontal", "diagonal", "center"
  Color At(float t) const;  // the colour at a position along the stops
};

struct Shape {
  enum class Type { Circle, Ellipse, Rect, Polygon, Ring, Star, Line };
  Type type = Type::Polygon;
  Vec2 center;
  Vec2 radius;               // circle (x = y), ellipse; ring/star outer radius in x
  float inner = 0;           // ring, star
  float from = 0, to = 360;  // ring
  bool fullRing = true;
  int starPoints = 5;
  std::array<float, 4> rect{};     // x, y, w, h
  std::array<float, 4> corners{};  // tl, tr, br, bl
  std::vector<Vec2> points;        // polygon, line
  bool closed = true;              // line
  float lineWidth = 0;
  Paint fill;
  Color outlineColor;
  float outlineWidth = 0;
  float opacity = 1;
  Affine transform;  // shape-local -> picture pixels (rotate, scale, copies)

  // The outline of the shape in shape-local pixels, as closed (or, for lines, open) contours,
  // flattened so that no point strays more than `tolerance` local pixels from the true curve.
  std::vector<std::vector<Vec2>> Contours(float tolerance) const;
};

struct SpriteRecipe {
  std::string name;
  int width = 0, height = 0;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  std::array<float, 4> border{};  // l, b, r, t
  bool sliced = false;
  std::vector<Shape> shapes;  // mirror and repeat already expanded

  // Reads a recipe; a RecipeError names `where` (the file), the shape and what is wrong.
  static SpriteRecipe FromJson(const nlohmann::json& j, const std::string& where);
  static SpriteRecipe FromFile(const std::string& path, const std::string& name);
};

}  // namespace engine

// Reading sprite recipes from JSON and turning their shapes into contours.
#include "render/SpriteRecipe.h"

#include <stddef.h>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <utility>

#include "core/Angles.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Where the reader is, for error messages.
struct Where {
  std::string file;
  std::string shape;  // "shape 3 (circle)"
  [[noreturn]] void Fail(const std::string& what) const {
    throw RecipeError(file + (shape.empty() ? "" : ": " + shape) + ": " + what);
  }
};

// An absent key and a value of the wrong type both end in a RecipeError, so callers can use the
// result unchecked. Whole numbers in the JSON are accepted too and converted to float.
float Number(const Json& j, const char* key, const Where& w) {
  if (!j.contains(key)) w.Fail(std::string("missing \"") + key + "\"");
  if (!j[key].is_number()) w.Fail(std::string("\"") + key + "\" must be a number");
  return j[key].get<float>();
}
// The fallback stands in for an absent key alone. A key that is present with a wrong value, null
// included, still fails in Number.
float NumberOr(const Json& j, const char* key, float fallback, const Where& w) {
  return j.contains(key) ? Number(j, key, w) : fallback;
}
// `what` is the subject of the error sentence, so callers pass a phrase with any quotes already in
// it.
Vec2 Point(const Json& j, const std::string& what, const Where& w) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) w.Fail(what + " must be [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}
Vec2 PointAt(const Json& j, const char* key, const Where& w) {
  if (!j.contains(key)) w.Fail(std::string("missing \"") + key + "\"");
  return Point(j[key], std::string("\"") + key + "\"", w);
}

Color ParseColor(const Json& j, const Where& w) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Checking every character first means the std::stoi calls below get nothing but hex digits
    // and cannot throw.
    const bool digits =
        s.size() > 1 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (digits && (s.size() == 7 || s.size() == 9)) {
      // Each channel is two digits: "#FF8000" gives 255/255 = 1, 128/255 = about 0.5, and 0, with
      // alpha 1 because the string has 7 characters, not 9.
      auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    if (digits && (s.size() == 4 || s.size() == 5)) {  // #RGB, #RGBA
      // Multiplying by 17 equals writing the digit twice: 8 becomes 136, which is 0x88, so "#F80"
      // and "#FF8800" give the same colour.
      auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 1), nullptr, 16)) * 17.0f / 255.0f; };
      return {hex(1), hex(2), hex(3), s.size() == 5 ? hex(4) : 1.0f};
    }
    w.Fail("a colour is \"#RRGGBB\", \"#RRGGBBAA\", \"#RGB\" or \"#RGBA\", not \"" + s + "\"");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha is preset to 1, so an array of three numbers is opaque.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) w.Fail("colour components must be numbers 0..1");
      v[i] = j[i].get<float>();
    }
    return {v[0], v[1], v[2], v[3]};
  }
  w.Fail("a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

std::vector<ColorStop> ParseStops(const Json& j, const Where& w) {
  std::vector<ColorStop> stops;
  if (j.contains("colors")) {
    const Json& c = j["colors"];
    if (!c.is_array() || c.size() < 2) w.Fail("a gradient's \"colors\" needs two colours or more");
    // Plain colours are spread evenly over 0..1: three of them get t = 0, 0.5 and 1. The size
    // check above keeps the divisor at 1 or more.
    for (size_t i = 0; i < c.size(); ++i)
      stops.push_back({static_cast<float>(i) / static_cast<float>(c.size() - 1), ParseColor(c[i], w)});
  } else if (j.contains("stops")) {
    const Json& s = j["stops"];
    if (!s.is_array() || s.size() < 2) w.Fail("a gradient's \"stops\" needs two stops or more");
    for (auto& e : s) {
      if (!e.is_array() || e.size() != 2 || !e[0].is_number()) w.Fail("a stop is [t, colour]");
      stops.push_back({e[0].get<float>(), ParseColor(e[1], w)});
    }
    // Paint::At needs ascending t. The sort has to be stable because two stops may share a t to
    // make a hard edge, and then their written order decides which colour lies on which side.
    std::stable_sort(stops.begin(), stops.end(), [](auto& a, auto& b) { return a.t < b.t; });
  } else {
    w.Fail("a gradient needs \"colors\" or \"stops\"");
  }
  return stops;
}

// A null fill gives Kind::None, the same as leaving it out. An array is read as a colour, so a
// gradient has to be an object, and "linear" wins when "radial" is there as well.
Paint ParsePaint(const Json& j, const Where& w) {
  Paint p;
  if (j.is_null()) return p;
  if (j.is_string() || j.is_array()) {
    p.kind = Paint::Kind::Solid;
    p.color = ParseColor(j, w);
    return p;
  }
  if (!j.is_object()) w.Fail("a fill is a colour or a gradient object");
  if (j.contains("linear")) {
    p.kind = Paint::Kind::Linear;
    const Json& l = j["linear"];
    if (l.is_string()) {
      // The direction is kept by name because the shape's bounds are not known here; `from` and
      // `to` stay unset.
      p.relative = l.get<std::string>();
      if (p.relative != "vertical" && p.relative != "horizontal" && p.relative != "diagonal")
        w.Fail("\"linear\" is [[x0, y0], [x1, y1]], \"vertical\", \"horizontal\" or \"diagonal\"");
    } else {
      if (!l.is_array() || l.size() != 2) w.Fail("\"linear\" is [[x0, y0], [x1, y1]]");
      p.from = Point(l[0], "the gradient start", w);
      p.to = Point(l[1], "the gradient end", w);
    }
  } else if (j.contains("radial")) {
    p.kind = Paint::Kind::Radial;
    const Json& r = j["radial"];
    if (r.is_string()) {
      if (r.get<std::string>() != "center") w.Fail("\"radial\" is [cx, cy] or \"center\"");
      p.relative = "center";
      // With "center" the radius may be left out and is then stored as 0, whereas an explicit
      // centre must come with a radius.
      p.radius = NumberOr(j, "radius", 0, w);
    } else {
      p.center = Point(r, "\"radial\"", w);
      p.radius = Number(j, "radius", w);
    }
  } else {
    w.Fail("a gradient is { \"linear\": ... } or { \"radial\": ... }");
  }
  p.stops = ParseStops(j, w);
  return p;
}

// Gives the default fixed point for scale, rotate and repeat, in the shape's own coordinates
// before its transform. Polygons and lines use the middle of their bounding box, not the average
// of their points: (0,0), (10,0), (0,4) gives (5,2).
Vec2 ShapeCentre(const Shape& s) {
  switch (s.type) {
    case Shape::Type::Circle:
    case Shape::Type::Ellipse:
    case Shape::Type::Ring:
    case Shape::Type::Star: return s.center;
    case Shape::Type::Rect: return {s.rect[0] + s.rect[2] / 2, s.rect[1] + s.rect[3] / 2};
    default: {
      if (s.points.empty()) return {0, 0};
      Vec2 lo = s.points[0], hi = s.points[0];
      for (auto p : s.points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
      }
      return (lo + hi) * 0.5f;
    }
  }
}

std::vector<Vec2> ParsePoints(const Json& j, size_t minimum, const Where& w) {
  if (!j.contains("points") || !j["points"].is_array() || j["points"].size() < minimum)
    w.Fail("\"points\" needs " + std::to_string(minimum) + " points or more");
  std::vector<Vec2> pts;
  for (auto& p : j["points"]) pts.push_back(Point(p, "a point", w));
  return pts;
}

// Reads the geometry for the type, then the paint, then the transform. Scale and rotation go into
// `transform` alone; the coordinates stay as written, so Contours works on the unturned shape.
Shape ParseShape(const Json& j, const Where& w) {
  if (!j.is_object()) w.Fail("a shape is an object");
  if (!j.contains("type") || !j["type"].is_string()) w.Fail("missing \"type\"");
  const std::string type = j["type"].get<std::string>();
  Shape s;
  if (type == "circle") {
    s.type = Shape::Type::Circle;
    s.center = PointAt(j, "center", w);
    const float r = Number(j, "radius", w);
    s.radius = {r, r};
  } else if (type == "ellipse") {
    s.type = Shape::Type::Ellipse;
    s.center = PointAt(j, "center", w);
    if (!j.contains("radius")) w.Fail("missing \"radius\"");
    if (j["radius"].is_number()) {
      const float r = j["radius"].get<float>();
      s.radius = {r, r};
    } else {
      s.radius = Point(j["radius"], "\"radius\"", w);
    }
  } else if (type == "rect") {
    s.type = Shape::Type::Rect;
    if (!j.contains("rect") || !j["rect"].is_array() || j["rect"].size() != 4) w.Fail("\"rect\" must be [x, y, w, h]");
    for (int i = 0; i < 4; ++i) {
      if (!j["rect"][i].is_number()) w.Fail("\"rect\" must be [x, y, w, h]");
      s.rect[i] = j["rect"][i].get<float>();
    }
    if (j.contains("radius")) {
      const Json& r = j["radius"];
      if (r.is_number()) {
        s.corners.fill(r.get<float>());
      } else if (r.is_array() && r.size() == 4) {
        for (int i = 0; i < 4; ++i) {
          if (!r[i].is_number()) w.Fail("\"radius\" is a number or [tl, tr, br, bl]");
          s.corners[i] = r[i].get<float>();
        }
      } else {
        w.Fail("\"radius\" is a number or [tl, tr, br, bl]");
      }
    }
    // Two radii must fit on the shorter side: a 100 x 40 rect has a limit of 20, so a radius of 50
    // becomes 20 and the ends turn into half circles. The abs keeps the limit from going below 0,
    // which std::clamp does not allow as an upper bound.
    const float limit = std::min(std::abs(s.rect[2]), std::abs(s.rect[3])) / 2;
    for (auto& c : s.corners) c = std::clamp(c, 0.0f, limit);
  } else if (type == "polygon") {
    s.type = Shape::Type::Polygon;
    s.points = ParsePoints(j, 3, w);
  } else if (type == "ring") {
    s.type = Shape::Type::Ring;
    s.center = PointAt(j, "center", w);
    const float r = Number(j, "radius", w);
    s.radius = {r, r};
    s.inner = NumberOr(j, "inner", 0, w);
    // As inner is at least 0, this test also refuses a radius of 0 or less.
    if (s.inner < 0 || s.inner >= r) w.Fail("\"inner\" must be at least 0 and below \"radius\"");
    // Giving either angle makes the ring an arc, and then Number insists on both.
    s.fullRing = !j.contains("from") && !j.contains("to");
    if (!s.fullRing) {
      s.from = Number(j, "from", w);
      s.to = Number(j, "to", w);
      if (s.to <= s.from) w.Fail("\"to\" must be above \"from\"");
    }
  } else if (type == "star") {
    s.type = Shape::Type::Star;
    s.center = PointAt(j, "center", w);
    const float r = Number(j, "radius", w);
    s.radius = {r, r};
    s.inner = NumberOr(j, "inner", r * 0.5f, w);
    // The cast drops any fraction, so 5.9 makes a star of 5 points.
    s.starPoints = static_cast<int>(NumberOr(j, "points", 5, w));
    if (s.starPoints < 2) w.Fail("a star needs 2 points or more");
  } else if (type == "line") {
    s.type = Shape::Type::Line;
    s.points = ParsePoints(j, 2, w);
    // Shape starts with `closed` true, so a line without the key must be set open here.
    s.closed = j.value("closed", false);
    s.lineWidth = Number(j, "width", w);
    if (!j.contains("color")) w.Fail("a line needs \"color\"");
    s.outlineColor = ParseColor(j["color"], w);
    // The stroke is stored as the outline too, so the colour and width of a line are found in the
    // same fields as those of an outlined shape.
    s.outlineWidth = s.lineWidth;
  } else {
    w.Fail("unknown shape type \"" + type + "\" (circle, ellipse, rect, polygon, ring, star, line)");
  }

  // Lines took their colour above; "fill" and "outline" are not read for them.
  if (s.type != Shape::Type::Line) {
    if (j.contains("fill")) s.fill = ParsePaint(j["fill"], w);
    if (j.contains("outline")) {
      const Json& o = j["outline"];
      if (!o.is_object() || !o.contains("color")) w.Fail("\"outline\" is { \"color\": c, \"width\": w }");
      s.outlineColor = ParseColor(o["color"], w);
      s.outlineWidth = NumberOr(o, "width", 2, w);
      if (s.outlineWidth < 0) w.Fail("an outline width cannot be negative");
    }
    // An outline of width 0 does not count, so a shape that would paint nothing is refused.
    if (s.fill.kind == Paint::Kind::None && s.outlineWidth <= 0) w.Fail("a shape needs \"fill\" or \"outline\"");
  }
  // Out-of-range opacity is pulled into 0..1 instead of failing: 1.5 becomes 1.
  s.opacity = std::clamp(NumberOr(j, "opacity", 1, w), 0.0f, 1.0f);

  // Scale and rotation share this fixed point.
  const Vec2 about = j.contains("about") ? PointAt(j, "about", w) : ShapeCentre(s);
  if (j.contains("scale")) {
    Vec2 sc;
    if (j["scale"].is_number())
      sc = {j["scale"].get<float>(), j["scale"].get<float>()};
    else
      sc = Point(j["scale"], "\"scale\"", w);
    // Shifting `about` to the origin and back leaves that point in place: with about x = 10 and
    // scale 2, x = 15 goes to 5, 10 and then 20.
    s.transform =
        Affine::Translate(-about.x, -about.y).Then(Affine::Scale(sc.x, sc.y)).Then(Affine::Translate(about.x, about.y));
  }
  // Rotation comes after scaling, so an uneven scale stretches along the shape's own axes before
  // the result is turned.
  if (j.contains("rotate")) s.transform = s.transform.Then(Affine::Rotate(Number(j, "rotate", w), about));
  return s;
}

}  // namespace

// Order matters: Translate(10, 0).Then(Scale(2, 2)) sends x = 0 to 20, the other way round sends
// it to 10.
Affine Affine::Then(const Affine& n) const {
  // n(this(p)): matrices multiply as N * T.
  return {n.a * a + n.c * b, n.b * a + n.d * b,       n.a * c + n.c * d,
          n.b * c + n.d * d, n.a * e + n.c * f + n.e, n.b * e + n.d * f + n.f};
}

// Inverts the 2x2 part, then sends the old offset through it with the sign turned. For x -> 2x + 6
// this gives 0.5x - 3, and 10 goes back to 2. A transform with determinant 0, such as a scale of
// 0, has no inverse; the result then maps every point to (0, 0) instead of dividing by zero.
Affine Affine::Inverse() const {
  const float det = a * d - b * c;
  const float inv = det != 0 ? 1.0f / det : 0.0f;
  const float ia = d * inv, ib = -b * inv, ic = -c * inv, id = a * inv;
  return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

Affine Affine::Rotate(float degrees, Vec2 about) {
  // y points down, so a visually counter-clockwise turn is clockwise in the maths of y-down space.
  const float r = -degrees * kPi / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  // A quarter turn gives cs = 0 and sn = -1, which sends (1, 0) to (0, -1): from the right to
  // straight up.
  const Affine rot{cs, sn, -sn, cs, 0, 0};
  return Translate(-about.x, -about.y).Then(rot).Then(Translate(about.x, about.y));
}

// Positions outside the stops take the nearest end's colour, and a paint without stops returns its
// plain colour. Between two stops each channel, alpha included, is blended linearly: with stops at
// 0, 0.5 and 1, t = 0.75 lies halfway between the last two.
Color Paint::At(float t) const {
  if (stops.empty()) return color;
  if (t <= stops.front().t) return stops.front().color;
  if (t >= stops.back().t) return stops.back().color;
  for (size_t i = 1; i < stops.size(); ++i) {
    // The first stop at or past t closes the stretch. Where two stops share a t, the earlier one
    // colours that exact position and the later one begins the next stretch.
    if (t <= stops[i].t) {
      const ColorStop& a = stops[i - 1];
      const ColorStop& b = stops[i];
      const float k = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
      return {a.color.r + (b.color.r - a.color.r) * k, a.color.g + (b.color.g - a.color.g) * k,
              a.color.b + (b.color.b - a.color.b) * k, a.color.a + (b.color.a - a.color.a) * k};
    }
  }
  return stops.back().color;
}

namespace {
// Points on an elliptical arc from angle a0 to a1 (degrees, visually counter-clockwise).
void AppendArc(std::vector<Vec2>& out, Vec2 c, float rx, float ry, float a0, float a1, float tolerance,
               bool includeEnd) {
  // A chord over angle s lies r(1 - cos(s/2)) from the arc at its middle; setting that to the
  // tolerance gives the step. With r = 100 and tolerance 0.1 it is about 0.0894 radians, so a full
  // circle takes 71 pieces. An ellipse uses its larger radius for the whole curve. A radius within
  // the tolerance skips the formula, whose acos argument could fall below -1.
  const float r = std::max(rx, ry);
  float step = r > tolerance ? 2.0f * std::acos(1.0f - tolerance / r) : kPi / 4;
  // The step is held between half a degree and 22.5 degrees, so even a tiny circle has 16 pieces
  // and a huge one stays near 720.
  step = std::clamp(step, kPi / 360.0f, kPi / 8);
  const float span = (a1 - a0) * kPi / 180.0f;
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(span) / step)));
  // Vertices a little outside the curve, so that the chords cut off as much as they add: the
  // polygon keeps the area of the true shape.
  const float d = std::abs(span) / static_cast<float>(n);
  // A slice of the polygon has area k²r²·sin(d)/2 and the true sector r²·d/2, so k is the root of
  // d / sin(d). With 16 pieces d is 0.393 and k about 1.013. Tiny angles skip the division, which
  // would be 0/0 for a span of 0.
  const float k = d > 1e-4f ? std::sqrt(d / std::sin(d)) : 1.0f;
  for (int i = 0; i <= n; ++i) {
    // On a full turn the end point would repeat the first one, so closed curves leave it out.
    if (i == n && !includeEnd) break;
    // When a1 is below a0 the span is negative and the points run the other way round, which the
    // inner edges of rings rely on.
    const float a = a0 * kPi / 180.0f + span * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + rx * k * std::cos(a), c.y - ry * k * std::sin(a)});
  }
}
}  // namespace

// Points come out in the shape's own coordinates; `transform` is not applied here.
std::vector<std::vector<Vec2>> Shape::Contours(float tolerance) const {
  std::vector<std::vector<Vec2>> out;
  switch (type) {
    case Type::Circle:
    case Type::Ellipse: {
      std::vector<Vec2> c;
      AppendArc(c, center, radius.x, radius.y, 0, 360, tolerance, false);
      out.push_back(std::move(c));
      break;
    }
    case Type::Rect: {
      const float x = rect[0], y = rect[1], w = rect[2], h = rect[3];
      std::vector<Vec2> c;
      // Corners tl, tr, br, bl, walked counter-clockwise as seen: tr -> tl -> bl -> br.
      auto corner = [&](float r, Vec2 centre, float a0) {
        if (r <= 0) {
          c.push_back(centre);  // a sharp corner: its centre is the corner itself
          return;
        }
        AppendArc(c, centre, r, r, a0, a0 + 90, tolerance, true);
      };
      const float tl = corners[0], tr = corners[1], br = corners[2], bl = corners[3];
      // Each call adds a quarter arc, and the straight sides arise between the end of one arc and
      // the start of the next. For a 100 x 40 rect at the origin with radius 10, the first centre
      // is (90, 10) and its arc runs from the right side to the top.
      corner(tr, {x + w - tr, y + tr}, 0);
      corner(tl, {x + tl, y + tl}, 90);
      corner(bl, {x + bl, y + h - bl}, 180);
      corner(br, {x + w - br, y + h - br}, 270);
      out.push_back(std::move(c));
      break;
    }
    case Type::Polygon:
    // `closed` is not applied here, so a closed line does not get its first point repeated at the
    // end.
    case Type::Line: out.push_back(points); break;
    case Type::Ring: {
      if (fullRing) {
        std::vector<Vec2> outer, hole;
        AppendArc(outer, center, radius.x, radius.x, 0, 360, tolerance, false);
        out.push_back(std::move(outer));
        if (inner > 0) {
          // The hole runs from 360 down to 0, against the direction of the outer circle, so the
          // two windings cancel inside it. With inner 0 there is no hole contour and the ring is a
          // disc.
          AppendArc(hole, center, inner, inner, 360, 0, tolerance, false);
          out.push_back(std::move(hole));
        }
      } else {
        std::vector<Vec2> c;
        // An arc is one closed outline: out along the outer edge, back along the inner edge. Both
        // ends are included because they are the corners of the band. With inner 0 the centre
        // takes the place of the inner edge, giving a pie slice.
        AppendArc(c, center, radius.x, radius.x, from, to, tolerance, true);
        if (inner > 0)
          AppendArc(c, center, inner, inner, to, from, tolerance, true);
        else
          c.push_back(center);
        out.push_back(std::move(c));
      }
      break;
    }
    case Type::Star: {
      std::vector<Vec2> c;
      for (int i = 0; i < starPoints * 2; ++i) {
        // Tips and notches alternate, starting with a tip pointing straight up. For 5 points the
        // angle grows by 36 degrees: a tip at 90, a notch at 126, a tip at 162.
        const float a = (90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(starPoints)) * kPi / 180.0f;
        const float r = i % 2 == 0 ? radius.x : inner;
        c.push_back({center.x + r * std::cos(a), center.y - r * std::sin(a)});
      }
      out.push_back(std::move(c));
      break;
    }
  }
  return out;
}

// Checks the picture's own values, then expands every entry into plain shapes in painting order.
// `name` stays empty here; FromFile fills it in.
SpriteRecipe SpriteRecipe::FromJson(const Json& j, const std::string& where) {
  Where w{where, ""};
  if (!j.is_object()) w.Fail("a sprite recipe is a JSON object");
  SpriteRecipe r;
  // Fractions are dropped before the range check, so a width of 0.5 becomes 0 and is refused.
  r.width = static_cast<int>(Number(j, "width", w));
  r.height = static_cast<int>(Number(j, "height", w));
  if (r.width <= 0 || r.height <= 0 || r.width > 4096 || r.height > 4096)
    w.Fail("\"width\" and \"height\" must be 1 to 4096 pixels");
  if (j.contains("pivot")) r.pivot = PointAt(j, "pivot", w);
  r.pixelsPerUnit = NumberOr(j, "pixelsPerUnit", 100, w);
  if (r.pixelsPerUnit <= 0) w.Fail("\"pixelsPerUnit\" must be above 0");
  if (j.contains("border")) {
    const Json& b = j["border"];
    if (!b.is_array() || b.size() != 4) w.Fail("\"border\" is [left, bottom, right, top]");
    for (int i = 0; i < 4; ++i) {
      if (!b[i].is_number() || b[i].get<float>() < 0) w.Fail("\"border\" is [left, bottom, right, top]");
      r.border[i] = b[i].get<float>();
    }
    // The presence of "border" decides this, so four zeros still mark the sprite as sliced.
    r.sliced = true;
  }
  if (!j.contains("shapes") || !j["shapes"].is_array()) w.Fail("missing \"shapes\" (an array)");
  int index = 0;
  for (const Json& sj : j["shapes"]) {
    // The index counts from 0 over the entries as written, not over the expanded copies. The type
    // is tested before it is read so that building the label cannot fail on a malformed entry;
    // ParseShape reports that instead.
    Where sw{where, "shape " + std::to_string(index) +
                        (sj.is_object() && sj.contains("type") && sj["type"].is_string()
                             ? " (" + sj["type"].get<std::string>() + ")"
                             : "")};
    Shape s = ParseShape(sj, sw);
    std::vector<Shape> copies{s};
    if (sj.contains("repeat")) {
      const Json& rep = sj["repeat"];
      if (!rep.is_object()) sw.Fail("\"repeat\" is { \"count\": n, \"step\": [dx, dy], \"rotate\": deg }");
      const int count = static_cast<int>(NumberOr(rep, "count", 1, sw));
      if (count < 1 || count > 1000) sw.Fail("\"repeat\" count must be 1 to 1000");
      const Vec2 step = rep.contains("step") ? PointAt(rep, "step", sw) : Vec2{0, 0};
      const float turn = NumberOr(rep, "rotate", 0, sw);
      const Vec2 about = rep.contains("about") ? PointAt(rep, "about", sw) : ShapeCentre(s);
      // The loop makes all the copies, the first included: for i = 0 both turn and step are zero,
      // so that one is the shape itself.
      copies.clear();
      for (int i = 0; i < count; ++i) {
        Shape c = s;
        // The step comes after the turn, so its direction is not turned along. With step [10, 0]
        // and rotate 30, the third copy is turned by 60 degrees and moved 20 to the right.
        c.transform = s.transform.Then(Affine::Rotate(turn * static_cast<float>(i), about))
                          .Then(Affine::Translate(step.x * static_cast<float>(i), step.y * static_cast<float>(i)));
        copies.push_back(std::move(c));
      }
    }
    const bool mirror = sj.value("mirror", false);
    for (auto& c : copies) {
      // Each copy is followed directly by its mirror image, so a mirror image paints over its own
      // copy but under the next one.
      r.shapes.push_back(c);
      if (mirror) {
        Shape m = c;
        // Sends x to width - x, after all other transforms: in a picture 256 wide, x = 10 lands at
        // 246.
        m.transform = c.transform.Then(Affine{-1, 0, 0, 1, static_cast<float>(r.width), 0});
        r.shapes.push_back(std::move(m));
      }
    }
    ++index;
  }
  return r;
}

// The path doubles as `where`, so errors found while reading the recipe name the file.
SpriteRecipe SpriteRecipe::FromFile(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  if (!in) throw RecipeError(path + ": cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  Json j;
  try {
    j = Json::parse(ss.str());
  } catch (const Json::parse_error& e) {
    // Rethrown as a RecipeError so that a syntax error carries the path and reaches callers as the
    // same type as a recipe mistake.
    throw RecipeError(path + ": not valid JSON: " + e.what());
  }
  SpriteRecipe r = FromJson(j, path);
  r.name = name;
  return r;
}

}  // namespace engine

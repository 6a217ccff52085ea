// Renderer: the world through the camera, then the canvases, into an SDL renderer.
#include "render/Renderer.h"

#include <SDL.h>
#include <stdlib.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "anim/Animator.h"
#include "anim/Armature.h"
#include "core/Angles.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Loader.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "render/SortingGroup.h"
#include "render/SpriteLoader.h"
#include "render/SpriteRecipe.h"
#include "render/SpriteRenderer.h"
#include "render/TextPainter.h"
#include "render/TextureCache.h"
#include "ui/Canvas.h"
#include "ui/DrawOrder.h"
#include "ui/Graphic.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Label.h"
#include "ui/RectLayout.h"
#include "ui/TextFit.h"

namespace engine {
namespace {

// Draws one frame of a World into an SDL renderer: canvases of negative order first, then the
// world, then the remaining canvases. Draw first works out the view, the scales and the camera's
// colour and stores them in Impl, where the drawing methods read them. World components are
// collected into a list and sorted before drawing; canvas items come ready-made from ui::DrawList.
// The camera's colour waits in `background` until something is drawn, so a new drawing path must
// call PaintBackground before its first pixel. Clips are shared SDL state: a method that narrows
// one puts it back.
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Clamps before rounding, so values outside 0..1 cannot wrap around in eight bits: 0.5 gives 128
// and 1.7 gives 255.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// The tint an Animator on the object applies (white without one).
Color AnimatorTint(const Object& o) {
  const Animator* a = o.GetComponent<Animator>();
  return a && a->Enabled() ? a->Tint() : Color{1, 1, 1, 1};
}

// A soft round dot: the particle of a ParticleSystem without a sprite.
std::shared_ptr<Sprite> MakeDot() {
  // White throughout, so that multiplying by a particle's colour gives exactly that colour; only
  // the alpha falls, from 1 at the centre to 0 at the rim.
  SpriteRecipe r;
  r.name = "(particle dot)";
  r.width = r.height = 32;
  Shape s;
  s.type = Shape::Type::Circle;
  s.center = {16, 16};
  s.radius = {16, 16};
  s.fill.kind = Paint::Kind::Radial;
  s.fill.center = {16, 16};
  s.fill.radius = 16;
  s.fill.stops = {{0, {1, 1, 1, 1}}, {0.45f, {1, 1, 1, 0.85f}}, {1, {1, 1, 1, 0}}};
  r.shapes.push_back(s);
  return SpriteLoader::FromRecipe(std::move(r));
}

// One thing to draw in the world with its sort key: vfx, then primary, secondary and seq. `kind`
// records which type `component` has, so DrawWorld can cast without asking again. The pointer is
// borrowed from the object, and the item lasts no longer than the DrawWorld call.
struct WorldItem {
  enum Kind { SpriteItem, ArmatureItem, ParticleItem } kind;
  const Component* component;
  bool vfx;
  int primary, secondary;
  size_t seq;
};

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* sdl;
  TextureCache textures;
  TextPainter text;
  std::shared_ptr<Sprite> dot = MakeDot();
  // Looked up once, when the renderer is made. A negative value counts as no such layer, and then
  // CollectWorld marks nothing as vfx.
  int vfxLayer = Layers::NameToLayer("VFx");

  // The world view of the frame.
  float unitPx = 1, left = 0, top = 0;
  // The canvas view of the frame.
  float canvasPx = 1;
  Renderer::Viewport view;
  // Points at the Renderer's own counters. Draw sets it before anything is drawn, and the drawing
  // methods use it without checking for null.
  RenderStats* stats = nullptr;

  Impl(SDL_Renderer* r, std::string fontDir) : sdl(r), textures(r), text(r, std::move(fontDir)) {}

  // World y grows upward and output y downward, hence top - p.y. With the default camera (top 9.5)
  // and 50 pixels per unit, y 9.5 lands on the view's upper edge and y -1 lands 525 pixels below
  // it.
  Vec2 WorldToOutput(Vec3 p) const { return {view.x + (p.x - left) * unitPx, view.y + (top - p.y) * unitPx}; }
  // Canvas y is measured from the bottom, so y 0 lands on the view's lower edge and
  // kReferenceHeight on its upper edge.
  Vec2 CanvasToOutput(Vec2 p) const {
    return {view.x + p.x * canvasPx, view.y + (ui::kReferenceHeight - p.y) * canvasPx};
  }

  void SetClip(const SDL_Rect* r) { SDL_RenderSetClipRect(sdl, r); }

  // The camera's colour under the view, painted just before the first thing drawn, unless that
  // thing is opaque and covers the whole view (as the backdrop of every play screen does).
  std::optional<Color> background;
  void PaintBackground() {
    // The colour is dropped once painted, so later calls in the same frame return here and cannot
    // paint over what has been drawn.
    if (!background) return;
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl, &clip);
    // SDL reports an empty rectangle when clipping is off, so whether it was on is asked
    // separately; otherwise the restore below could not tell the two apart. The caller's clip may
    // be narrower than the view, which is why it is lifted for the fill.
    const bool clipped = SDL_RenderIsClipEnabled(sdl);
    const SDL_Rect whole = ViewClip();
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, Byte(background->r), Byte(background->g), Byte(background->b), 255);
    SDL_RenderFillRect(sdl, &whole);
    SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
    background.reset();
  }
  // Whether an opaque copy to `dst` hides the whole view (also with its edges cut to whole
  // pixels, as the software renderer does).
  bool HidesView(const SDL_FRect& dst) const {
    // Both the exact edges and the truncated ones must cover the view. A picture at x 0 that is
    // 99.6 wide truncates to 99 and does not hide a view 100 wide, so the camera's colour is still
    // painted under it.
    const SDL_Rect v = ViewClip();
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    return dst.x <= static_cast<float>(v.x) && dst.y <= static_cast<float>(v.y) && x0 <= v.x && y0 <= v.y &&
           x0 + static_cast<int>(dst.w) >= v.x + v.w && y0 + static_cast<int>(dst.h) >= v.y + v.h &&
           dst.x + dst.w >= static_cast<float>(v.x + v.w) && dst.y + dst.h >= static_cast<float>(v.y + v.h);
  }
  // The scene fills the whole output: an opaque picture that covers the view (a backdrop, to
  // within a pixel: a backdrop's texture is cut to the view) is also drawn, grown about the view's
  // centre until it covers the output, where the view leaves bars (a phone taller than 9:16, a
  // tablet, a window of another shape). The view itself is drawn on top as before, so an output
  // of the view's own shape is drawn exactly as it was.
  // Returns whether it drew (then nothing under it needs the camera's colour).
  bool BleedToOutput(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(sdl, &ow, &oh);
    const SDL_Rect v = ViewClip();
    // The view already fills the output, so there are no bars to cover.
    if (v.x <= 0 && v.y <= 0 && v.w >= ow && v.h >= oh) return false;
    // Each edge may fall short of the view by up to one pixel and the picture still counts as
    // covering it.
    if (dst.x > view.x + 1 || dst.y > view.y + 1 || dst.x + dst.w < view.x + view.width - 1 ||
        dst.y + dst.h < view.y + view.height - 1)
      return false;
    const float cx = view.x + view.width / 2, cy = view.y + view.height / 2;
    // For each side, the factor that carries that edge out to the output's edge; the largest wins,
    // so the picture grows evenly and keeps its shape. A 900 x 1600 view centred in a 1200 x 1600
    // output has cx 600 and dst.x 150: 600 / 450 = 1.33 makes the picture 1200 wide. Starting from
    // 1 means it never shrinks, and the tests above 0 avoid dividing by zero.
    const float k = std::max({1.0f, (cx - dst.x) > 0 ? cx / (cx - dst.x) : 1.0f,
                              (dst.x + dst.w - cx) > 0 ? (static_cast<float>(ow) - cx) / (dst.x + dst.w - cx) : 1.0f,
                              (cy - dst.y) > 0 ? cy / (cy - dst.y) : 1.0f,
                              (dst.y + dst.h - cy) > 0 ? (static_cast<float>(oh) - cy) / (dst.y + dst.h - cy) : 1.0f});
    const SDL_FRect grown{cx + (dst.x - cx) * k, cy + (dst.y - cy) * k, dst.w * k, dst.h * k};
    SDL_Rect clip;
    SDL_RenderGetClipRect(sdl, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(sdl);
    // The current clip ends at the view, so it must be off for the copy to reach the bars.
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderCopyF(sdl, texture, src, &grown);
    SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
    return true;
  }
  SDL_Rect ViewClip() const {
    // Rounded outward so that pixels only partly inside the view are kept: x 10.4 with width 100.2
    // becomes 10 to 111.
    const int x0 = static_cast<int>(std::floor(view.x)), y0 = static_cast<int>(std::floor(view.y));
    const int x1 = static_cast<int>(std::ceil(view.x + view.width)),
              y1 = static_cast<int>(std::ceil(view.y + view.height));
    return {x0, y0, x1 - x0, y1 - y0};
  }

  // Whether a picture of w x h output pixels with its pivot at `at` lies wholly outside the view,
  // however it is turned.
  bool OutsideView(Vec2 at, float w, float h) const {
    // The diagonal is the farthest any point of the picture can be from a pivot inside it, at any
    // angle: 30 x 40 pixels reach 50. The test may keep a picture that is just out of sight, but
    // does not drop a visible one.
    const float reach = std::hypot(w, h);
    return at.x + reach < view.x || at.x - reach > view.x + view.width || at.y + reach < view.y ||
           at.y - reach > view.y + view.height;
  }

  // A sprite placed with its pivot at `at` (output pixels), w x h output pixels, turned by
  // `degrees` counter-clockwise about the pivot.
  void DrawSpriteAt(const Sprite* sprite, Vec2 at, float w, float h, float degrees, bool flipX, bool flipY, Color tint,
                    bool additive = false) {
    if (!sprite || w < 0.5f || h < 0.5f || tint.a <= 0.002f) return;
    // The pivot's y is a fraction from the bottom, while py is measured down from the top: a pivot
    // of y 0 in a picture 40 high gives py 40.
    const float px = sprite->pivot.x * w, py = (1 - sprite->pivot.y) * h;
    if (OutsideView(at, w, h)) return;
    const TextureCache::Entry* e =
        textures.Get(sprite, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), true);
    if (!e) return;
    // Tint, alpha and blend mode stay on the cached texture after the draw, so every user of a
    // texture sets all three again before drawing.
    SDL_SetTextureColorMod(e->texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(e->texture, Byte(tint.a));
    // Only a picture with no see-through part may skip blending, and only such a picture may stand
    // in for the camera's colour below.
    const bool opaque = !additive && e->opaque && tint.a >= 1;
    SDL_SetTextureBlendMode(e->texture, additive ? SDL_BLENDMODE_ADD
                                        : opaque ? SDL_BLENDMODE_NONE
                                                 : SDL_BLENDMODE_BLEND);
    // Brings the angle into 0..360, so -90 becomes 270. Angles within 0.01 of either end count as
    // unturned and take the plain copy below.
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0) angle += 360;
    const bool turned = std::abs(angle) > 0.01f && std::abs(angle - 360) > 0.01f;
    // The whole picture's rectangle, then the painted part of it the texture holds (mirrored
    // within the picture when flipped).
    float x = at.x - px, y = at.y - py;
    // The cache may hand back a texture of another size than the one asked for. Only when the
    // sizes agree can it be drawn pixel for pixel; otherwise kx and ky stretch it to the wanted
    // size.
    const bool exact =
        static_cast<int>(std::lround(w)) == e->fullWidth && static_cast<int>(std::lround(h)) == e->fullHeight;
    if (exact && !turned) x = std::round(x), y = std::round(y);  // whole pixels keep the painted edges
    const float kx = w / static_cast<float>(e->fullWidth), ky = h / static_cast<float>(e->fullHeight);
    // Mirroring moves the painted part to the other side of the picture: a part 30 wide at offset
    // 10 in a picture 100 wide goes to 100 - 10 - 30 = 60.
    const int ox = flipX ? e->fullWidth - e->offsetX - e->width : e->offsetX;
    const int oy = flipY ? e->fullHeight - e->offsetY - e->height : e->offsetY;
    SDL_FRect dst{x + ox * kx, y + oy * ky, e->width * kx, e->height * ky};
    // A texture painted at the size shown is drawn pixel for pixel, turned or not: resampling it
    // by a fraction of a pixel would only blur it (and cost a scaling pass in the software
    // renderer).
    if (exact) dst = {x + ox, y + oy, static_cast<float>(e->width), static_cast<float>(e->height)};
    if (!turned && !flipX && !flipY) {
      // The colour is dropped before PaintBackground is called, which saves a fill that this
      // picture would hide entirely. If it was painted earlier in the frame, the reset changes
      // nothing.
      if (opaque && (BleedToOutput(e->texture, nullptr, dst) || HidesView(dst))) background.reset();
      PaintBackground();
      SDL_RenderCopyF(sdl, e->texture, nullptr, &dst);
      return;
    }
    PaintBackground();
    // SDL wants the turning point measured from dst's corner, and dst holds only the painted part,
    // so that part's offset is taken off: a pivot at 50 with an offset of 10 gives 40.
    const SDL_FPoint centre = exact ? SDL_FPoint{px - ox, py - oy} : SDL_FPoint{px - ox * kx, py - oy * ky};
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise for positive angles, so the counter-clockwise angle is negated.
    SDL_RenderCopyExF(sdl, e->texture, nullptr, &dst, -angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }

  // The particles of a system in one call: one texture of its sprite (at the size of the
  // largest particle), a quad per particle with its own colour, size and turn.
  void DrawParticles(const ParticleSystem& ps, Color tint) {
    const Sprite* sprite = ps.sprite ? ps.sprite : dot.get();
    const float aspect = static_cast<float>(sprite->height) / static_cast<float>(std::max(1, sprite->width));
    float largest = 0;
    // The single texture is sized for the widest particle, so the others are scaled down from it
    // and not up. With no particles this stays 0 and the method returns below.
    for (const ParticleSystem::Particle& p : ps.Particles()) largest = std::max(largest, ps.SizeOf(p) * unitPx);
    if (largest < 0.5f) return;
    const TextureCache::Entry* e = textures.Get(sprite, static_cast<int>(std::lround(largest)),
                                                static_cast<int>(std::lround(largest * aspect)), true);
    if (!e) return;
    // The texture's painted part within the whole picture, in fractions of it.
    const float fx0 = static_cast<float>(e->offsetX) / static_cast<float>(e->fullWidth);
    const float fy0 = static_cast<float>(e->offsetY) / static_cast<float>(e->fullHeight);
    const float fx1 = fx0 + static_cast<float>(e->width) / static_cast<float>(e->fullWidth);
    const float fy1 = fy0 + static_cast<float>(e->height) / static_cast<float>(e->fullHeight);
    const Vec2 corners[4] = {{fx0, fy0}, {fx1, fy0}, {fx1, fy1}, {fx0, fy1}};
    // The texture holds just the painted part, so its whole area maps onto the corners computed
    // above.
    const SDL_FPoint uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    vertices.clear();
    indices.clear();
    for (const ParticleSystem::Particle& p : ps.Particles()) {
      const Color c = Mul(ps.ColorOf(p), tint);
      const float w = ps.SizeOf(p) * unitPx, h = w * aspect;
      if (w < 0.5f || h < 0.5f || c.a <= 0.002f) continue;
      const Vec2 at = WorldToOutput({p.position.x, p.position.y, 0});
      if (OutsideView(at, w, h)) continue;
      // The round dot looks the same at any angle, so its rotation is not applied.
      const float rad = (ps.sprite ? p.rotation : 0) * kPi / 180.0f;
      const float cs = std::cos(rad), sn = std::sin(rad);
      const SDL_Color colour{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
      // Index of this particle's first vertex; its two triangles count from here, so the second
      // particle drawn uses vertices 4 to 7.
      const int first = static_cast<int>(vertices.size());
      for (int i = 0; i < 4; ++i) {
        // From the pivot, in output pixels (y down), turned counter-clockwise as seen.
        const float dx = (corners[i].x - sprite->pivot.x) * w, dy = (corners[i].y - (1 - sprite->pivot.y)) * h;
        // With y pointing down, these signs turn the corner counter-clockwise on screen: at 90
        // degrees a corner to the right of the pivot moves above it.
        vertices.push_back({{at.x + dx * cs + dy * sn, at.y - dx * sn + dy * cs}, colour, uv[i]});
      }
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(first + k);
      ++stats->particles;
    }
    if (vertices.empty()) return;
    PaintBackground();
    // The colours are in the vertices here, so any tint left on this texture by an earlier sprite
    // must be cleared or it would multiply in.
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(e->texture, 255);
    SDL_SetTextureBlendMode(e->texture, ps.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(sdl, e->texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
  }
  std::vector<SDL_Vertex> vertices;  // reused from frame to frame
  std::vector<int> indices;

  void DrawWorldSprite(const Sprite* sprite, Vec3 position, float degrees, Vec2 scale, bool flipX, Color tint,
                       bool additive = false) {
    if (!sprite || sprite->pixelsPerUnit <= 0) return;
    // Sprite pixels to world units to output pixels: 64 pixels at 32 per unit, with scale 1.5 and
    // 50 output pixels per unit, give 64 / 32 * 1.5 * 50 = 150.
    const float w = static_cast<float>(sprite->width) / sprite->pixelsPerUnit * std::abs(scale.x) * unitPx;
    const float h = static_cast<float>(sprite->height) / sprite->pixelsPerUnit * std::abs(scale.y) * unitPx;
    // The sizes above are positive, so a negative scale is passed on as a flip; flipX together
    // with a negative x scale cancels out.
    DrawSpriteAt(sprite, WorldToOutput(position), w, h, degrees, flipX != (scale.x < 0), scale.y < 0, tint, additive);
    // Counts sprites handed to DrawSpriteAt, including those it skips as too small, too faint or
    // out of view.
    ++stats->worldSprites;
  }

  // ---- the world ----

  const Camera* FindCamera(World& world) {
    // The first enabled Camera met, root by root, is the one used; Draw falls back to the default
    // view when this returns null.
    for (auto& r : world.Roots())
      for (Object* o : r->Descendants(false))
        if (const Camera* c = o->GetComponent<Camera>(); c && c->Enabled()) return c;
    return nullptr;
  }

  void CollectWorld(Object& o, const SortingGroup* group, std::vector<WorldItem>& out) {
    // Returning here also leaves out everything below the object, since the children are visited
    // at the end.
    if (!o.ActiveInHierarchy() || o.WaitsForStartHere()) return;
    // The nearest enabled group wins: it covers the object's own components and its children,
    // replacing a group from further up. `group` is passed by value, so siblings are not affected.
    if (const SortingGroup* g = o.GetComponent<SortingGroup>(); g && g->Enabled()) group = g;
    const bool vfx = o.layer == vfxLayer && vfxLayer >= 0;
    auto add = [&](WorldItem::Kind kind, const Component* c, int order) {
      // Inside a group the group's order leads and the component's own order only ranks within it.
      // A sprite of order 100 in a group of order 5 gets (5, 100) and stays below a lone sprite of
      // order 6, which gets (6, 0). The size of the list before the push serves as the running
      // number.
      out.push_back({kind, c, vfx, group ? group->sortingOrder : order, group ? order : 0, out.size()});
    };
    for (auto& c : o.Components()) {
      // A disabled component hides only itself; the object's other components and its children are
      // still collected.
      if (!c->Enabled()) continue;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()))
        add(WorldItem::SpriteItem, s, s->sortingOrder);
      else if (auto* a = dynamic_cast<const Armature*>(c.get()))
        add(WorldItem::ArmatureItem, a, 0);
      else if (auto* p = dynamic_cast<const ParticleSystem*>(c.get()))
        add(WorldItem::ParticleItem, p, p->sortingOrder);
    }
    for (auto& ch : o.Children()) CollectWorld(*ch, group, out);
  }

  void DrawWorld(World& world) {
    std::vector<WorldItem> items;
    for (auto& r : world.Roots()) CollectWorld(*r, nullptr, items);
    // false sorts before true, so vfx items are drawn last, over everything else in the world
    // whatever their order. std::sort may reorder equal items, but seq is different for each, so
    // ties keep the hierarchy's order and do not flicker between frames.
    std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
      return std::tie(a.vfx, a.primary, a.secondary, a.seq) < std::tie(b.vfx, b.primary, b.secondary, b.seq);
    });
    for (const WorldItem& it : items) {
      const Object& o = it.component->GetObject();
      switch (it.kind) {
        case WorldItem::SpriteItem: {
          auto* s = static_cast<const SpriteRenderer*>(it.component);
          const Vec3 sc = o.LossyScale();
          DrawWorldSprite(s->sprite, o.Position(), o.WorldRotationZ(), {sc.x, sc.y}, s->flipX,
                          Mul(s->color, AnimatorTint(o)), s->additive);
          break;
        }
        case WorldItem::ArmatureItem: {
          auto* a = static_cast<const Armature*>(it.component);
          const Color tint = AnimatorTint(o);
          // The parts are drawn in the order the armature lists them, all as one item of the sort,
          // so no other world item can come between them.
          for (const ArmaturePartPose& part : a->Parts())
            DrawWorldSprite(part.sprite, part.position, part.rotation, part.scale, false, tint);
          break;
        }
        case WorldItem::ParticleItem:
          DrawParticles(*static_cast<const ParticleSystem*>(it.component), AnimatorTint(o));
          break;
      }
    }
  }

  // ---- the canvases ----

  // The output rectangle of an axis-aligned canvas rectangle.
  SDL_FRect CanvasRectToOutput(const UiRect& r) const {
    // A canvas rectangle is anchored at its lower left corner, an output rectangle at its upper
    // left, so the upper edge y + height is the one converted.
    const Vec2 tl = CanvasToOutput({r.x, r.y + r.height});
    return {tl.x, tl.y, r.width * canvasPx, r.height * canvasPx};
  }

  static bool AxisAligned(const UiPlacement& p) {
    // Mirrored or zero axes are refused as well, because the callers' shortcut multiplies sizes by
    // the axes and would get an empty or negative rectangle.
    return std::abs(p.axisX.y) < 1e-4f && std::abs(p.axisY.x) < 1e-4f && p.axisX.x > 0 && p.axisY.y > 0;
  }

  void FillQuad(const UiPlacement& p, const UiRect& local, Color c) {
    if (c.a <= 0.002f) return;
    PaintBackground();
    SDL_SetRenderDrawBlendMode(sdl, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (AxisAligned(p)) {
      const UiRect r{p.origin.x + local.x * p.axisX.x, p.origin.y + local.y * p.axisY.y, local.width * p.axisX.x,
                     local.height * p.axisY.y};
      SDL_SetRenderDrawColor(sdl, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
      const SDL_FRect o = CanvasRectToOutput(r);
      SDL_RenderFillRectF(sdl, &o);
      return;
    }
    const Vec2 corners[4] = {{local.x, local.y},
                             {local.x, local.y + local.height},
                             {local.x + local.width, local.y + local.height},
                             {local.x + local.width, local.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
      const Vec2 q = CanvasToOutput(p.ToCanvas(corners[i]));
      v[i].position = {q.x, q.y};
      v[i].color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
      v[i].tex_coord = {0, 0};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // Without a texture SDL blends by the renderer's draw blend mode, which was set at the top of
    // this method.
    SDL_RenderGeometry(sdl, nullptr, v, 4, idx, 6);
  }

  // The canvas-to-output scale along the placement's axes, and its turn in degrees.
  void Frame(const UiPlacement& p, float& sx, float& sy, float& degrees) const {
    // The length of each axis is its scale, whatever its direction: an x axis of (0, 2) with
    // canvasPx 0.5 gives sx 1 and a turn of 90 degrees.
    sx = std::hypot(p.axisX.x, p.axisX.y) * canvasPx;
    sy = std::hypot(p.axisY.x, p.axisY.y) * canvasPx;
    degrees = std::atan2(p.axisX.y, p.axisX.x) * kRadToDeg;
  }

  void DrawImage(const Image& img, const UiPlacement& p, const SDL_Rect& clip) {
    const Color c = Mul(img.DrawColor(), AnimatorTint(img.GetObject()));
    // The part of the image to show: its rectangle in local units and the matching range u0..u1,
    // v0..v1 of the sprite. A partly filled image has a smaller rectangle, and an empty one is
    // left here.
    const ImageQuad q = img.Quad(p.local);
    if (q.rect.width <= 0 || q.rect.height <= 0) return;
    ++stats->images;
    PaintBackground();
    if (!img.sprite) {
      FillQuad(p, q.rect, c);
      return;
    }
    const SpriteRecipe* recipe = SpriteLoader::RecipeOf(img.sprite);
    float sx, sy, degrees;
    Frame(p, sx, sy, degrees);
    const bool turned = std::abs(degrees) > 0.01f;
    // Slicing relies on clip rectangles, which cannot turn, so a turned sliced image takes the
    // simple path below and is stretched as a whole.
    if (recipe && recipe->sliced && !turned) {
      // Nine slices over the whole rectangle, the unfilled part clipped away.
      const UiRect full = p.local;
      SDL_Rect fillClip = clip;
      const UiRect canvasQ{p.origin.x + q.rect.x * p.axisX.x, p.origin.y + q.rect.y * p.axisY.y,
                           q.rect.width * p.axisX.x, q.rect.height * p.axisY.y};
      const SDL_FRect oq = CanvasRectToOutput(canvasQ);
      const SDL_Rect qi{static_cast<int>(std::floor(oq.x)), static_cast<int>(std::floor(oq.y)),
                        static_cast<int>(std::ceil(oq.x + oq.w)) - static_cast<int>(std::floor(oq.x)),
                        static_cast<int>(std::ceil(oq.y + oq.h)) - static_cast<int>(std::floor(oq.y))};
      // Nothing filled: nothing to draw (an empty clip has a negative size, which OpenGL refuses
      // and leaves the previous clip in place).
      if (!SDL_IntersectRect(&clip, &qi, &fillClip)) return;
      SetClip(&fillClip);
      const UiRect canvasFull{p.origin.x + full.x * p.axisX.x, p.origin.y + full.y * p.axisY.y, full.width * p.axisX.x,
                              full.height * p.axisY.y};
      DrawSliced(img.sprite, *recipe, CanvasRectToOutput(canvasFull), sx, c);
      // Back to the item's own clip, since fillClip covers only the filled part.
      SetClip(&clip);
      return;
    }
    // A simple image: the sprite stretched over the quad, the quad's part of the sprite.
    const float w = q.rect.width * sx, h = q.rect.height * sy;
    // The texture is asked for at the size of the whole sprite, not of the part shown: 50 pixels
    // showing a quarter of the width ask for 200. A bar that fills up therefore keeps asking for
    // the same size. The lower limit avoids dividing by zero.
    const float fullW = w / std::max(q.u1 - q.u0, 1e-4f), fullH = h / std::max(q.v1 - q.v0, 1e-4f);
    const TextureCache::Entry* e =
        textures.Get(img.sprite, static_cast<int>(std::lround(fullW)), static_cast<int>(std::lround(fullH)));
    if (!e) return;
    SDL_SetTextureColorMod(e->texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(e->texture, Byte(c.a));
    SDL_SetTextureBlendMode(e->texture, e->opaque && c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // v grows upward while texture rows run downward, so the first row comes from v1: a range of
    // 0.25..1 in a texture 100 high starts at row 0 and takes 75 rows.
    const SDL_Rect src{static_cast<int>(std::lround(q.u0 * e->width)),
                       static_cast<int>(std::lround((1 - q.v1) * e->height)),
                       std::max(1, static_cast<int>(std::lround((q.u1 - q.u0) * e->width))),
                       std::max(1, static_cast<int>(std::lround((q.v1 - q.v0) * e->height)))};
    const bool whole = q.u0 == 0 && q.v0 == 0 && q.u1 == 1 && q.v1 == 1;
    if (!turned) {
      const UiRect cr{p.origin.x + q.rect.x * p.axisX.x, p.origin.y + q.rect.y * p.axisY.y, q.rect.width * p.axisX.x,
                      q.rect.height * p.axisY.y};
      SDL_FRect dst = CanvasRectToOutput(cr);
      // When the texture has exactly the size shown, whole-pixel positions keep it from being
      // resampled and blurred.
      if (whole && static_cast<int>(std::lround(dst.w)) == e->width &&
          static_cast<int>(std::lround(dst.h)) == e->height)
        dst = {std::round(dst.x), std::round(dst.y), static_cast<float>(e->width), static_cast<float>(e->height)};
      // Must come before the copy below: the grown picture covers the view too, and the view's own
      // copy has to end up on top.
      if (e->opaque && c.a >= 1) BleedToOutput(e->texture, whole ? nullptr : &src, dst);
      SDL_RenderCopyF(sdl, e->texture, whole ? nullptr : &src, &dst);
      return;
    }
    // Turned: about the pivot (the placement's origin).
    const Vec2 o = CanvasToOutput(p.origin);
    // Placed as if unturned, with the placement's origin at `o`; `centre` is that same origin seen
    // from dst's upper left corner, so a rect.x of -50 puts it 50 * sx to the right.
    const SDL_FRect dst{o.x + q.rect.x * sx, o.y - (q.rect.y + q.rect.height) * sy, w, h};
    const SDL_FPoint centre{-q.rect.x * sx, (q.rect.y + q.rect.height) * sy};
    SDL_RenderCopyExF(sdl, e->texture, whole ? nullptr : &src, &dst, -degrees, &centre, SDL_FLIP_NONE);
  }

  // A nine-sliced sprite over an output rectangle; `scale` is output pixels per recipe pixel.
  void DrawSliced(const Sprite* sprite, const SpriteRecipe& r, const SDL_FRect& dst, float scale, Color c) {
    // The texture is sized by the recipe and the scale, not by the rectangle, so the corners keep
    // their proportions and rectangles of different sizes can share one texture.
    const int tw = ScaledSize(r.width, scale), th = ScaledSize(r.height, scale);
    const TextureCache::Entry* e = textures.Get(sprite, tw, th);
    if (!e) return;
    SDL_SetTextureColorMod(e->texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(e->texture, Byte(c.a));
    SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
    // Taken from the texture actually received, whose size is rounded and may differ from `scale`
    // times the recipe's; the source slices must match its real pixels.
    const float kx = static_cast<float>(e->width) / static_cast<float>(r.width);
    const float ky = static_cast<float>(e->height) / static_cast<float>(r.height);
    // Source slices in texture pixels; destination borders in output pixels, shrunk when the
    // rectangle is smaller than the two borders together.
    const float sl = r.border[0] * kx, sb = r.border[1] * ky, sr = r.border[2] * kx, st = r.border[3] * ky;
    float dl = r.border[0] * scale, db = r.border[1] * scale, dr = r.border[2] * scale, dt = r.border[3] * scale;
    // Borders of 20 and 20 in a rectangle 30 wide are scaled by 0.75 to 15 each, so they meet in
    // the middle instead of overlapping.
    if (dl + dr > dst.w && dl + dr > 0) {
      const float k = dst.w / (dl + dr);
      dl *= k, dr *= k;
    }
    if (dt + db > dst.h && dt + db > 0) {
      const float k = dst.h / (dt + db);
      dt *= k, db *= k;
    }
    const float sxs[4] = {0, sl, static_cast<float>(e->width) - sr, static_cast<float>(e->width)};
    const float sys[4] = {0, st, static_cast<float>(e->height) - sb, static_cast<float>(e->height)};
    // Neighbouring slices share these rounded edges, so no gap or double-drawn line shows between
    // them.
    const float x0 = std::round(dst.x), y0 = std::round(dst.y);
    const float x3 = std::round(dst.x + dst.w), y3 = std::round(dst.y + dst.h);
    const float dxs[4] = {x0, std::round(x0 + dl), std::round(x3 - dr), x3};
    const float dys[4] = {y0, std::round(y0 + dt), std::round(y3 - db), y3};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const SDL_Rect src{static_cast<int>(std::lround(sxs[i])), static_cast<int>(std::lround(sys[j])),
                           static_cast<int>(std::lround(sxs[i + 1] - sxs[i])),
                           static_cast<int>(std::lround(sys[j + 1] - sys[j]))};
        const SDL_FRect d{dxs[i], dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]};
        // A border of 0, or a middle squeezed away by the shrinking above, leaves a slice with no
        // area.
        if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
        SDL_RenderCopyF(sdl, e->texture, &src, &d);
      }
  }
  static int ScaledSize(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
  }

  static TextPiece Piece(const std::string& text, Color color, float size, bool bold, bool italic) {
    TextPiece piece;
    piece.text = text;
    piece.color = color;
    piece.size = size;
    piece.bold = bold;
    piece.italic = italic;
    return piece;
  }

  void DrawLabel(const Label& label, const UiPlacement& p) {
    std::vector<TextRun> runs = label.Runs();
    const InputField* field = label.GetObject().GetComponentInParent<InputField>();
    // An InputField may have other labels below it; only the one it types into shows the caret.
    const bool caret = field && field->textComponent.Get() == &label && field->IsFocused() && field->CaretVisible();
    // A label without text is still drawn when it has the caret, so a focused empty field shows
    // where typing starts.
    if (runs.empty() && !caret) return;
    ++stats->labels;
    PaintBackground();
    float sx, sy, degrees;
    Frame(p, sx, sy, degrees);
    const Color tint = AnimatorTint(label.GetObject());
    const Color look = label.DrawColor();
    const Color base = label.color;
    // Dividing the drawn colour by the label's own leaves just the factor DrawColor applied, which
    // can then tint runs that have colours of their own: 0.4 drawn from 0.8 gives 0.5. A channel
    // of 0 cannot be divided by and counts as unchanged.
    auto ratio = [](float a, float b) { return b > 0 ? a / b : 1.0f; };
    const Color button{ratio(look.r, base.r), ratio(look.g, base.g), ratio(look.b, base.b), ratio(look.a, base.a)};
    const UiRect cr{p.origin.x + p.local.x * p.axisX.x, p.origin.y + p.local.y * p.axisY.y,
                    p.local.width * sx / canvasPx, p.local.height * sy / canvasPx};
    const SDL_FRect o = CanvasRectToOutput(cr);
    TextBox box{o.x,
                o.y,
                o.w,
                o.h,
                label.HorizontalAlign(),
                label.VerticalAlign(),
                label.wordWrap,
                label.outlineColor,
                label.outlineWidth * sy};
    const auto toPieces = [&](const std::vector<TextRun>& from) {
      std::vector<TextPiece> out;
      out.reserve(from.size());
      for (const TextRun& r : from)
        out.push_back(Piece(r.text, Mul(Mul(r.color, tint), button), r.fontSize * sy, r.bold, r.italic));
      return out;
    };
    // Half a pixel of overflow is allowed, so rounding in the measured size does not shrink text
    // that really fits.
    const auto fits = [&](const std::vector<TextRun>& candidate) {
      const Vec2 size = text.Measure(toPieces(candidate), box);
      return size.x <= box.width + 0.5f && size.y <= box.height + 0.5f;
    };
    const float scale = Label::TextScale();
    // Copied before the scaling below, because the fallback for enlarged text needs the original
    // sizes.
    const std::vector<TextRun> ownSize = runs;
    if (scale != 1)
      for (TextRun& r : runs) r.fontSize *= scale;
    // The smallest factor allowed is relative to the scaled size: a minimum of 12 for size 24 at
    // scale 1.5 is 12 / 36 = 0.33, and a minimum above the size is held at 1. Without a minimum,
    // enlarged text may shrink by 1 / scale at most, which is its own size; if even that
    // overflows, it is drawn at that size.
    if (label.minFontSize > 0 && label.fontSize > 0)
      runs = FitRuns(runs, std::min(1.0f, label.minFontSize / (label.fontSize * scale)), fits);
    else if (scale > 1)  // larger text shrinks back to the label's own size, drawn as it was designed
      runs = fits(ownSize) ? FitRuns(runs, 1 / scale, fits) : ownSize;
    std::vector<TextPiece> pieces = toPieces(runs);
    Vec2 end;
    if (pieces.empty()) {
      // An empty field: the caret stands where the text would begin.
      pieces.push_back(Piece("", label.color, label.fontSize * sy, label.bold, label.italic));
    }
    end = text.Draw(pieces, box, 1);
    if (caret) {
      const float h = label.fontSize * sy;
      const Color c = Mul(label.color, tint);
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(sdl, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
      // Placed from the point where the drawn text ended. For h 40 the bar is 3 wide and 38 high
      // and starts 32 above end.y; the width never drops below 2 pixels.
      const SDL_FRect bar{std::round(end.x + 1), std::round(end.y - h * 0.8f), std::max(2.0f, std::round(h * 0.08f)),
                          std::round(h * 0.95f)};
      SDL_RenderFillRectF(sdl, &bar);
    }
  }

  // Draws the items from `from` up to but not including `to`, in list order, each under its own
  // clip, so Draw can put the world between two stretches of one list.
  void DrawUi(const std::vector<DrawItem>& items, size_t from, size_t to) {
    const SDL_Rect whole = ViewClip();
    for (size_t i = from; i < to; ++i) {
      const DrawItem& it = items[i];
      SDL_Rect clip = whole;
      if (it.clipped) {
        const SDL_FRect c = CanvasRectToOutput(it.clip);
        const SDL_Rect ci{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                          static_cast<int>(std::ceil(c.x + c.w) - std::floor(c.x)),
                          static_cast<int>(std::ceil(c.y + c.h) - std::floor(c.y))};
        // The item's clip lies wholly outside the view, so nothing of it could show.
        if (!SDL_IntersectRect(&whole, &ci, &clip)) continue;
      }
      SetClip(&clip);
      if (auto* img = dynamic_cast<const Image*>(it.graphic))
        DrawImage(*img, it.placement, clip);
      else if (auto* label = dynamic_cast<const Label*>(it.graphic))
        DrawLabel(*label, it.placement);
    }
    // Leaves the view's clip in place for the world, which is drawn next and sets none of its own.
    SetClip(&whole);
  }

  // Each enabled Canvas on the way up overwrites the last, so the outermost one decides and nested
  // canvases do not move an item across the world. Without any Canvas the order is 0, which is in
  // front of the world.
  static int RootCanvasOrder(const Graphic* g) {
    int order = 0;
    for (const Object* o = &g->GetObject(); o; o = o->Parent())
      if (const Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) order = c->sortingOrder;
    return order;
  }
};

Renderer::Renderer(SDL_Renderer* renderer, std::string fontDir)
    : _impl(std::make_unique<Impl>(renderer, fontDir.empty() ? Loader::AssetDir() + "/fonts" : std::move(fontDir))) {}

// Defined here because destroying the unique_ptr needs the complete Impl.
Renderer::~Renderer() = default;

namespace {
// One value for all renderers. Draw reads it each time, so a change takes effect with the next
// frame.
Renderer::Insets safeInsets;
}

void Renderer::SetSafeInsets(Insets insets) { safeInsets = insets; }

Renderer::Viewport Renderer::Letterbox(int outputWidth, int outputHeight, Insets insets) {
  const float w = static_cast<float>(outputWidth) - insets.left - insets.right,
              h = static_cast<float>(outputHeight) - insets.top - insets.bottom;
  // The insets leave no room, so there is no view to place; returning early also avoids dividing
  // by a height of 0.
  if (w <= 0 || h <= 0) return {};
  // Too wide: the full height is used and the bars go left and right. For a 9:16 view, 1200 x 1600
  // gives a view 900 wide at x 150. Otherwise the full width is used, and 900 x 2000 gives a view
  // 1600 high at y 200. The offsets are rounded to whole pixels.
  if (w / h > kViewAspect) {
    const float vw = h * kViewAspect;
    return {insets.left + std::round((w - vw) / 2), insets.top, vw, h};
  }
  const float vh = w / kViewAspect;
  return {insets.left, insets.top + std::round((h - vh) / 2), w, vh};
}

Vec2 Renderer::CanvasToOutput(Vec2 canvas) const { return _impl->CanvasToOutput(canvas); }

Vec2 Renderer::OutputToCanvas(Vec2 o) const {
  // canvasPx is 0 when the view has no width; dividing by 1 instead keeps the result finite.
  const float k = _impl->canvasPx > 0 ? _impl->canvasPx : 1;
  return {(o.x - _view.x) / k, ui::kReferenceHeight - (o.y - _view.y) / k};
}

// Drops only the sprite textures; the text painter is not touched.
void Renderer::ClearCaches() { _impl->textures.Clear(); }

void Renderer::Draw(World& world) {
  Impl& m = *_impl;
  _stats = {};
  m.stats = &_stats;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(m.sdl, &ow, &oh);
  _view = Letterbox(ow, oh, safeInsets);
  m.view = _view;
  m.canvasPx = _view.width / ui::kReferenceWidth;

  const Camera* cam = m.FindCamera(world);
  // The lower limit keeps the division for unitPx valid when a camera's size is 0 or negative.
  const float size = cam ? std::max(0.01f, cam->orthographicSize) : Camera::kDefaultSize;
  const Vec3 centre = cam ? cam->GetObject().Position() : Vec3{0, Camera::kDefaultCentreY, 0};
  // The view is 2 * size world units high: 1050 pixels at size 10.5 give 50 pixels per unit.
  // `left` and `top` are the world coordinates of its upper left corner, from which WorldToOutput
  // measures.
  m.unitPx = _view.height / (2 * size);
  m.left = centre.x - size * kViewAspect;
  m.top = centre.y + size;

  SDL_RenderSetClipRect(m.sdl, nullptr);
  SDL_SetRenderDrawBlendMode(m.sdl, SDL_BLENDMODE_NONE);
  const SDL_Rect clip = m.ViewClip();
  // Clearing is needed only when part of the output lies outside the view; inside it, the camera's
  // colour or an opaque picture covers the last frame.
  if (clip.x > 0 || clip.y > 0 || clip.w < ow || clip.h < oh) {  // the bars
    SDL_SetRenderDrawColor(m.sdl, Byte(kLetterbox.r), Byte(kLetterbox.g), Byte(kLetterbox.b), 255);
    SDL_RenderClear(m.sdl);
  }
  m.background = cam ? cam->backgroundColor : Color{0.08f, 0.09f, 0.14f, 1};
  m.SetClip(&clip);

  const std::vector<DrawItem> ui = ui::DrawList(world);
  // Counts the leading items whose outermost canvas has a negative order. These go behind the
  // world, and the rest of the list is drawn over it.
  size_t split = 0;
  while (split < ui.size() && Impl::RootCanvasOrder(ui[split].graphic) < 0) ++split;
  m.DrawUi(ui, 0, split);
  m.DrawWorld(world);
  m.DrawUi(ui, split, ui.size());
  m.PaintBackground();  // when nothing was drawn

  SDL_RenderSetClipRect(m.sdl, nullptr);
  // Read before EndFrame, while the cache's count still belongs to this frame.
  _stats.painted = m.textures.PaintedThisFrame();
  m.textures.EndFrame();
  m.text.EndFrame();
}

}  // namespace engine

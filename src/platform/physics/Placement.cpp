// Reading an object's world placement, again only when its chain changed (see Placement.h).
#include "physics/Placement.h"

#include "core/Object.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

bool Placement::Unchanged(const Object& object, bool* sameParents) const {
  *sameParents = false;
  if (depth_ == 0) return false;
  bool same = true;
  size_t i = 0;
  for (const Object* o = &object; o; o = o->Parent(), ++i) {
    if (i == depth_ || chain_[i].object != o) return false;
    same = same && Same(chain_[i].position, o->localPosition) && chain_[i].rotationZ == o->LocalRotationZ() &&
           Same(chain_[i].scale, o->localScale);
  }
  *sameParents = i == depth_;
  return same && *sameParents;
}

void Placement::Remember(const Object& object) {
  depth_ = 0;
  for (const Object* o = &object; o; o = o->Parent()) {
    if (depth_ == kMaxDepth) {
      depth_ = 0;
      return;
    }
    chain_[depth_++] = {o, o->localPosition, o->LocalRotationZ(), o->localScale};
  }
}

const WorldPlacement& Placement::Read(const Object& object, Change* change) {
  bool sameParents = false;
  if (Unchanged(object, &sameParents)) {
    if (change) *change = Change::None;
    return value_;
  }
  if (change) *change = sameParents ? Change::Moved : Change::Reparented;
  const Vec3 p = object.Position();
  const Vec3 s = object.LossyScale();
  value_ = {{p.x, p.y}, object.WorldRotationZ() * kDegToRad, {s.x, s.y}};
  Remember(object);
  return value_;
}

}  // namespace engine

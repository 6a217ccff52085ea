// Objects: hierarchy, activation, transforms and layers (see Object.h).
#include "core/Object.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "core/Angles.h"
#include "core/Component.h"
#include "core/PortableTrig.h"
#include "core/World.h"

namespace engine {
namespace {
// Holds the scene tree together: an object owns its children and components, while its parent and
// world are plain pointers back. World placement is not stored but worked out by walking up the
// parents on each call, and the setters convert world values back to local ones. A change of
// active flag or parent first updates the flags down the tree, collecting the objects that
// flipped, and only then tells the World, which thus sees finished flags. In this table the index
// is the layer number, so "VFx" is 8, and empty texts are numbers without a name.
const char* kLayerNames[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "VFx"};

// Brings an angle into 0 up to but not including 360: -90 gives 270 and 725 gives 5. The last
// check is for tiny negative angles: -0.000001 + 360 rounds to exactly 360 in a float and must
// become 0.
float Normalize360(float a) {
  if (a >= 0 && a < 360.0f) return a;  // what fmod gives for these (-0 included), for less
  float r = std::fmod(a, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  return r;
}
Vec3 Normalize360(Vec3 v) { return {Normalize360(v.x), Normalize360(v.y), Normalize360(v.z)}; }
}  // namespace

// An empty name gives -1 rather than matching one of the unnamed slots.
int Layers::NameToLayer(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kLayerNames)); ++i)
    if (!name.empty() && name == kLayerNames[i]) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= static_cast<int>(std::size(kLayerNames))) return "";
  return kLayerNames[layer];
}

Object::Object(std::string n) : name(std::move(n)) {}

// The token and all components are marked dead while everything still exists; the members,
// children included, are freed only after this body.
Object::~Object() {
  _token->alive = false;
  for (auto& c : _components) c->Die();
}

bool Object::IsDying(const Component* c) { return !c->_alive; }
void Object::SetCallbacksOf(Component* c, uint8_t flags) { c->SetCallbacks(flags); }

void Object::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  std::vector<Object*> changed;
  // Under an inactive parent only the object's own flag changes: nothing flips, the list stays
  // empty and the world is not told.
  UpdateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true, changed);
  if (!_world || changed.empty()) return;
  if (active)
    for (Object* o : changed) _world->Activate(o);
  else
    _world->RunDisable(changed);
}

// Stops where the result is unchanged, relying on everything below already agreeing with it. A
// child switched off by its own flag thus keeps its whole subtree out when the parent comes on.
// Parents enter the list before their children.
void Object::UpdateActiveInHierarchy(bool parentActive, std::vector<Object*>& changed) {
  const bool now = parentActive && _activeSelf;
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  changed.push_back(this);
  for (auto& c : _children) c->UpdateActiveInHierarchy(now, changed);
}

Object* Object::FindChild(const std::string& childName) const {
  for (auto& c : _children)
    if (c->name == childName) return c.get();
  return nullptr;
}

bool Object::RunsWhilePaused() const {
  for (const Object* o = this; o; o = o->_parent)
    if (o->runsWhilePaused) return true;
  return false;
}

bool Object::WaitsForStartHere() const {
  for (const auto& c : _components)
    if (c->_enabled && !c->_started && c->_alive) return true;
  return false;
}

bool Object::WaitsForStart() const {
  for (const Object* o = this; o; o = o->_parent)
    if (o->WaitsForStartHere()) return true;
  return false;
}

Object* Object::Root() {
  Object* o = this;
  while (o->_parent) o = o->_parent;
  return o;
}

// An object counts as its own descendant, which is how SetParent also refuses an object as its own
// parent.
bool Object::IsDescendantOf(const Object* ancestor) const {
  for (const Object* o = this; o; o = o->_parent)
    if (o == ancestor) return true;
  return false;
}

Object* Object::AdoptChild(std::unique_ptr<Object> child) {
  if (_world) throw std::logic_error("AdoptChild builds templates only; use SetParent in a world");
  child->_parent = this;
  _children.push_back(std::move(child));
  return _children.back().get();
}

std::string Object::Path() const { return _parent ? _parent->Path() + "/" + name : name; }

// An object without a parent must be in a world, because its owner is then the world's list of
// roots. Giving the present parent again moves the object to the end of the list.
void Object::SetParent(Object* newParent, bool keepWorldPlacement) {
  if (newParent && newParent->IsDescendantOf(this)) throw std::logic_error("cannot parent an object under itself");
  if (newParent && newParent->_world != _world) throw std::logic_error("cannot parent across worlds");
  // The placement must be read before the move, since these calls follow the current parent.
  const Vec3 worldPos = Position();
  const float worldRot = WorldRotationZ();
  const Vec3 worldEuler = {_localEuler.x, _localEuler.y, 0};
  const Vec3 worldScale = LossyScale();

  // Holds ownership during the move; erasing the entry without it would destroy this object.
  std::unique_ptr<Object> self;
  auto& from = _parent ? _parent->_children : _world->_roots;
  for (auto it = from.begin(); it != from.end(); ++it)
    if (it->get() == this) {
      self = std::move(*it);
      from.erase(it);
      break;
    }
  if (!self) throw std::logic_error("object not found under its parent");
  _parent = newParent;
  (newParent ? newParent->_children : _world->_roots).push_back(std::move(self));

  if (keepWorldPlacement) {
    SetPosition(worldPos);
    const float parentRot = _parent ? _parent->WorldRotationZ() : 0;
    // Only z is converted: a world turn of 90 under a parent turned by 30 becomes 60. The x and y
    // angles keep their local values.
    _localEuler = {worldEuler.x, worldEuler.y, worldRot - parentRot};
    const Vec3 ps = _parent ? _parent->LossyScale() : Vec3{1, 1, 1};
    // World scale 2 under a parent scaled by 4 becomes 0.5. For a parent scale of 0 there is no
    // answer, so the world scale is used undivided.
    localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                  ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
  }
  std::vector<Object*> changed;
  const bool parentActive = _parent ? _parent->_activeInHierarchy : true;
  // Comes after the placement, so the world is told about the change with the object already where
  // it belongs.
  UpdateActiveInHierarchy(parentActive, changed);
  if (_world && !changed.empty()) {
    if (_activeInHierarchy)
      for (Object* o : changed) _world->Activate(o);
    else
      _world->RunDisable(changed);
  }
}

Vec3 Object::LocalEulerAngles() const { return Normalize360(_localEuler); }

float Object::WorldRotationZ() const {
  float r = 0;
  for (const Object* o = this; o; o = o->_parent) r += o->_localEuler.z;
  return r;
}

Vec3 Object::EulerAngles() const {
  Vec3 e{0, 0, 0};
  for (const Object* o = this; o; o = o->_parent) e = e + o->_localEuler;
  return Normalize360(e);
}

// The result is not normalised: 10 under parents that sum to 350 is stored as -340, which
// LocalEulerAngles reports as 20.
void Object::SetEulerAngles(Vec3 world) {
  Vec3 p{0, 0, 0};
  for (const Object* o = _parent; o; o = o->_parent) p = p + o->_localEuler;
  _localEuler = world - p;
}

Vec3 Object::LossyScale() const {
  Vec3 s = localScale;
  for (const Object* o = _parent; o; o = o->_parent)
    s = {s.x * o->localScale.x, s.y * o->localScale.y, s.z * o->localScale.z};
  return s;
}

// Position() asks the parent for its own Space, so the work repeats up to the root; keep the
// result when converting many points.
Object::WorldSpace Object::Space() const {
  WorldSpace w;
  w.scale = LossyScale();
  SinCos(WorldRotationZ() * kDegToRad, &w.sine, &w.cosine);
  w.origin = Position();
  return w;
}

Vec3 Object::TransformPoint(Vec3 p) const { return Space().Apply(p); }

void Object::WorldSpace::TurnBack(float turnDegrees, float* sine, float* cosine) {
  SinCos(-turnDegrees * kDegToRad, sine, cosine);
}

Vec3 Object::WorldSpace::Unapply(Vec3 w, float turnDegrees) const {
  float sn = 0, c = 0;
  TurnBack(turnDegrees, &sn, &c);
  return Unapply(w, sn, c);
}

// Undoes Apply in reverse order: shift, turn back, divide by the scale. With origin (10, 0), scale
// 2 and a turn of 90, Apply takes (1, 0) to (10, 2); here the difference (0, 2) turns back to (2,
// 0) and divides to (1, 0). An axis with scale 0 is left undivided.
Vec3 Object::WorldSpace::Unapply(Vec3 w, float sn, float c) const {
  const Vec3 s = scale;
  const Vec3 d = w - origin;
  const float x = c * d.x - sn * d.y, y = sn * d.x + c * d.y;
  return {s.x != 0 ? x / s.x : x, s.y != 0 ? y / s.y : y, s.z != 0 ? d.z / s.z : d.z};
}

// The sine and cosine of this space stay at their defaults, because Unapply works out its own from
// the angle.
Vec3 Object::InverseTransformPoint(Vec3 w) const {
  WorldSpace space;
  space.scale = LossyScale();
  space.origin = Position();
  return space.Unapply(w, WorldRotationZ());
}

Vec3 Object::Position() const { return _parent ? _parent->TransformPoint(localPosition) : localPosition; }

void Object::SetPosition(Vec3 w) { localPosition = _parent ? _parent->InverseTransformPoint(w) : w; }

RectTransform& Object::EnsureRect() {
  if (!_rect) _rect = std::make_unique<RectTransform>();
  return *_rect;
}

Component* Object::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set before the world hears of the component, and registration comes before
  // activation.
  raw->_object = this;
  _components.push_back(std::move(c));
  if (_world) {
    _world->Register(raw);
    if (_activeInHierarchy) _world->Activate(this);
  }
  return raw;
}

std::vector<Object*> Object::Descendants(bool includeInactive) {
  std::vector<Object*> out;
  std::vector<Object*> stack{this};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!includeInactive && !o->_activeInHierarchy) continue;
    out.push_back(o);
    // Pushed in reverse so that the first child is popped first: children A and B come out as A,
    // everything below A, then B.
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

// The object itself is tested first, and among equal names the first in hierarchy order wins.
Object* Object::FindInDescendants(const std::string& objectName, bool includeInactive) {
  for (Object* o : Descendants(includeInactive))
    if (o->name == objectName) return o;
  return nullptr;
}

// Changes the pointers only; components are neither registered nor activated here.
void Object::SetWorldRecursive(World* w) {
  _world = w;
  for (auto& c : _children) c->SetWorldRecursive(w);
}

}  // namespace engine

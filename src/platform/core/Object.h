// engine::Object: a node of the scene tree. It has a name, a tag, a layer, its own active flag, a
// parent and ordered children, a transform, an optional UI rectangle, and components.
//
// Objects of the running screen belong to a World. Objects of a template (a prototype tree loaded
// from a description) belong to no world: they receive no callbacks and are only ever copied.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"

namespace engine {

class Component;
class World;

// The rectangle of a user-interface object, in reference units (the canvas is 1080 x 1920).
// The anchored position (the pivot relative to the anchor point) is the object's localPosition
// (x, y): one value, so code that moves the object and code that places the rectangle agree.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};  // the size when both anchors coincide
};

// Layers by name; "VFx" is where hit and collect effects go.
class Layers {
 public:
  static int NameToLayer(const std::string& name);  // -1 when unknown
  static std::string LayerToName(int layer);
};

class Object {
 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // Active flags.
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  // Some enabled component of this object has not had its Start yet: the object appeared
  // during this frame and has not set itself up, so it is not drawn. WaitsForStartHere looks at
  // this object only (for walks from the root down); WaitsForStart at its ancestors too.
  bool WaitsForStartHere() const;
  bool WaitsForStart() const;
  void SetActive(bool active);

  // Hierarchy.
  Object* Parent() const { return _parent; }
  const std::vector<std::unique_ptr<Object>>& Children() const { return _children; }
  size_t ChildCount() const { return _children.size(); }
  Object* Child(size_t i) const { return _children[i].get(); }
  Object* FindChild(const std::string& childName) const;  // direct child by name
  Object* Root();
  // Moves this object under a new parent (or to the world's roots when null), last among the
  // children; keepWorldPlacement keeps its world position, rotation and scale.
  void SetParent(Object* newParent, bool keepWorldPlacement = true);
  bool IsDescendantOf(const Object* ancestor) const;
  // Adds a child to an object of no world (building a template); returns it.
  Object* AdoptChild(std::unique_ptr<Object> child);
  // "Root/Child/Grandchild".
  std::string Path() const;

  // Transform. Rotation is Euler angles in degrees; only z (the viewing axis) turns 2D content.
  Vec3 localPosition{0, 0, 0};
  Vec3 localScale{1, 1, 1};
  Vec3 LocalEulerAngles() const;  // each component in 0..360
  void SetLocalEulerAngles(Vec3 e) { _localEuler = e; }
  Vec3 Position() const;  // world position
  void SetPosition(Vec3 world);
  Vec3 EulerAngles() const;  // world, each component in 0..360
  void SetEulerAngles(Vec3 world);
  float WorldRotationZ() const;                           // unnormalised sum of the z angles up the tree
  float LocalRotationZ() const { return _localEuler.z; }  // unnormalised, as set
  Vec3 LossyScale() const;
  // A point in this object's local space to world space.
  Vec3 TransformPoint(Vec3 local) const;
  // This object's space in the world, worked out once for many points (TransformPoint is
  // Space().Apply(local), to the last bit).
  struct WorldSpace {
    Vec3 scale{1, 1, 1};
    float sine = 0, cosine = 1;
    Vec3 origin{0, 0, 0};
    Vec3 Apply(Vec3 local) const {
      const float x = local.x * scale.x, y = local.y * scale.y;
      return {origin.x + cosine * x - sine * y, origin.y + sine * x + cosine * y, origin.z + local.z * scale.z};
    }
    // A world point into this space, whose turn is `turnDegrees` (the sum WorldRotationZ gives):
    // InverseTransformPoint, to the last bit.
    Vec3 Unapply(Vec3 world, float turnDegrees) const;
    // The same, with the sine and cosine of the turn back that TurnBack gives, worked out already.
    Vec3 Unapply(Vec3 world, float backSine, float backCosine) const;
    static void TurnBack(float turnDegrees, float* sine, float* cosine);
  };
  WorldSpace Space() const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // The UI rectangle, when the object is a user-interface element. For such objects the local
  // position is the anchored position (x, y).
  RectTransform* Rect() const { return _rect.get(); }
  RectTransform& EnsureRect();

  // Components.
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    SetCallbacksOf(raw, T::template CallbacksOf<T>());
    Attach(std::move(c));
    return raw;
  }
  Component* Attach(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (auto t = dynamic_cast<T*>(c.get()); t && !IsDying(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : _components)
      if (auto t = dynamic_cast<T*>(c.get()); t && !IsDying(c.get())) out.push_back(t);
    return out;
  }
  // On this object and its descendants in hierarchy order: the object first, then depth first in
  // child order. Inactive objects (and everything below them) are skipped unless includeInactive.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  // On the direct children only, in child order.
  template <class T>
  std::vector<T*> GetComponentsInDirectChildren() const {
    std::vector<T*> out;
    for (auto& ch : _children)
      for (T* t : ch->GetComponents<T>()) out.push_back(t);
    return out;
  }
  // The nearest object, this one or an ancestor, that carries a T.
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o; o = o->_parent)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // This object and its descendants in hierarchy order, optionally skipping inactive subtrees.
  std::vector<Object*> Descendants(bool includeInactive = true);
  Object* FindInDescendants(const std::string& objectName, bool includeInactive = true);

  // The world the object lives in (null for template objects).
  World* GetWorld() const { return _world; }
  bool IsDestroyRequested() const { return _destroyRequested; }
  bool persistent = false;  // outlives screen loads (set through World::DontDestroyOnLoad)
  // Keeps running while the world's game clock is paused (a pause panel), with its children.
  bool runsWhilePaused = false;
  bool RunsWhilePaused() const;

  std::weak_ptr<AliveToken> Token() const { return _token; }

 private:
  friend class World;
  friend class Component;
  friend class Instantiator;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && _world) return;
    if (!includeInactive && !_world && !_activeSelf) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (auto& ch : _children) ch->template CollectInChildren<T>(out, includeInactive);
  }
  static bool IsDying(const Component* c);
  static void SetCallbacksOf(Component* c, uint8_t flags);
  void UpdateActiveInHierarchy(bool parentActive, std::vector<Object*>& changed);
  void SetWorldRecursive(World* w);

  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  Vec3 _localEuler{0, 0, 0};
  Object* _parent = nullptr;
  World* _world = nullptr;
  std::vector<std::unique_ptr<Object>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  std::unique_ptr<RectTransform> _rect;
  std::shared_ptr<AliveToken> _token = std::make_shared<AliveToken>();
};

}  // namespace engine

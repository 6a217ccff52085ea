// engine::Component: behaviour attached to an object. Subclasses override the callbacks they need;
// the world calls them in the frame order of the engine (see World.h).
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <type_traits>

#include "core/Object.h"
#include "core/Ref.h"
#include "core/Routine.h"

namespace engine {

class Collider2D;

class Component {
 public:
  Component() = default;
  // Copies are made through reflection (Types::Copy): a new component given the reflected fields.
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(const Collider2D& other) {}

  Object& GetObject() const { return *_object; }
  Object* ObjectPtr() const { return _object; }
  World* GetWorld() const { return _object ? _object->GetWorld() : nullptr; }
  const std::string& Name() const { return _object->name; }
  const std::string& Tag() const { return _object->tag; }

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // The component is enabled and its object active in the hierarchy (asked of every component in
  // every tick, so it is inline).
  bool IsActiveAndEnabled() const { return _enabled && _object && _object->ActiveInHierarchy() && _alive; }
  bool Started() const { return _started; }
  bool IsDestroyRequested() const { return _destroyRequested; }

  template <class T>
  T* GetComponent() const {
    return _object->GetComponent<T>();
  }

  // Starts a timed routine owned by this component; its first step runs at once.
  void StartRoutine(Routine routine);
  // Ends every routine this component started (a running one ends at its next wait).
  void StopAllRoutines();

  std::weak_ptr<AliveToken> Token() const { return _token; }

  // Which per-frame callbacks a type overrides, so the frame loop skips the others.
  enum : uint8_t { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAll = 7 };
  template <class T>
  static constexpr uint8_t CallbacksOf() {
    uint8_t f = 0;
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) f |= kUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) f |= kLateUpdate;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) f |= kFixedUpdate;
    return f;
  }
  // Set when the component is made, before it joins a world.
  void SetCallbacks(uint8_t flags) { _callbacks = flags; }

 private:
  friend class Object;
  friend class World;
  friend class Instantiator;
  friend class FrameCallbacks;
  Object* _object = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _destroyRequested = false;
  uint8_t _callbacks = kAll;
  bool _inFrameLists = false;
  size_t _frameListIndex[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};  // in each of the world's FrameCallbacks lists
  std::shared_ptr<AliveToken> _token = std::make_shared<AliveToken>();
  bool _alive = true;  // _token->alive, kept beside the component's other flags as well
  void Die() {
    _alive = false;
    _token->alive = false;
  }
};

}  // namespace engine

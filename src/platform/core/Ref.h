// engine::Ref<T>: a weak reference to an object or a component. It reads as none once its target
// has been destroyed (at the end of the frame in which destruction was requested).
#pragma once
#include <memory>

namespace engine {

// Every object and component owns one of these; references watch it.
struct AliveToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Reset(other.Get());
  }

  void Reset(T* target) {
    _ptr = target;
    _token = target ? target->Token() : std::weak_ptr<AliveToken>();
    _alive = _token.lock().get();
  }

  // Objects and components live on the engine's one thread: a token that has not expired is there
  // to be read, with no lock taken.
  T* Get() const { return _ptr && !_token.expired() && _alive->alive ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  // The pointer as stored, whether or not its target is still alive (for remapping copies).
  T* Raw() const { return _ptr; }

 private:
  T* _ptr = nullptr;
  std::weak_ptr<AliveToken> _token;
  const AliveToken* _alive = nullptr;  // what _token watches, read while it has not expired
};

}  // namespace engine

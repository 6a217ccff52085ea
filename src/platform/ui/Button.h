// Button: a pressable element that calls public operations of components named in the screen
// description, e.g.
//   "onClick": [ { "target": { "object": "Menu Manager" }, "type": "MenuManager", "operation": "OpenShop" } ]
// (without "target" the operation is looked up on the button's own object). The button becomes
// the selected element before its operations run. The renderer reads its look (normal, pressed
// for a moment after a press, disabled) as a tint on its target graphic.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/JsonFwd.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"
#include "ui/Graphic.h"
#include "ui/Selectable.h"

namespace engine {

// One operation a button calls: `operation` of the first component of type `type` on `target`.
struct ButtonCall {
  Ref<Object> target;  // none: the button's own object
  std::string type;
  std::string operation;
};

// Reads { "target": reference, "type": "TypeName", "operation": "Name" }; an unknown type, an
// operation the type does not have, or a target without that component fails the load.
template <>
struct FieldCodec<ButtonCall> {
  static void Read(const Json& j, ButtonCall& out, LoadContext& c);
  static void Remap(ButtonCall& call, const RemapTable& t) { FieldCodec<Ref<Object>>::Remap(call.target, t); }
};

enum class ButtonLook { Normal = 0, Pressed = 1, Disabled = 2 };

class Button : public Selectable {
 public:
  static constexpr double kPressedLookSeconds = 0.15;  // real time the pressed look lasts

  std::vector<ButtonCall> onClick;
  Ref<Graphic> targetGraphic;  // tinted by the look; none: the graphic on the button's object
  Color pressedTint{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  // A handler called after the described operations, for code that builds buttons itself.
  void AddListener(std::function<void()> handler) { _listeners.push_back(std::move(handler)); }

  bool PressedLook() const;
  ButtonLook Look() const;
  Color Tint() const;  // white in the normal look
  const Graphic* TargetGraphic() const;

  static void Reflect(TypeBuilder<Button>& t);

 protected:
  void OnPressed() override;

 private:
  void Invoke(const ButtonCall& call);
  std::vector<std::function<void()>> _listeners;
  double _pressedAt = -1e9;
};

}  // namespace engine

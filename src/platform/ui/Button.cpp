// Buttons: their onClick entries, their look and their calls (see Button.h).
#include "ui/Button.h"

#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/Component.h"
#include "core/Time.h"
#include "core/World.h"

namespace engine {
namespace {
// The component of a registered type on an object (subclasses included), or null.
Component* FindOfType(const Object& o, const TypeInfo& info) {
  // Components waiting to be destroyed are passed over, so the search goes on to the next one of a
  // matching type.
  for (auto& c : o.Components())
    if (!c->IsDestroyRequested() && info.toObject(c.get())) return c.get();
  return nullptr;
}
}  // namespace

void FieldCodec<ButtonCall>::Read(const Json& j, ButtonCall& out, LoadContext& c) {
  if (!j.is_object()) c.Fail("an onClick entry is { \"target\": ..., \"type\": ..., \"operation\": ... }");
  for (auto& [key, value] : j.items())
    if (key != "target" && key != "type" && key != "operation")
      c.Fail("unknown member '" + key + "' of an onClick entry");
  if (!j.contains("type") || !j["type"].is_string()) c.Fail("an onClick entry needs a \"type\" text");
  if (!j.contains("operation") || !j["operation"].is_string()) c.Fail("an onClick entry needs an \"operation\" text");
  out.type = j["type"].get<std::string>();
  out.operation = j["operation"].get<std::string>();
  const TypeInfo* info = Types::Find(out.type);
  if (!info || !info->isComponent) c.Fail("unknown component type '" + out.type + "'");
  if (!info->FindOperation(out.operation)) c.Fail(out.type + " has no operation '" + out.operation + "'");
  // An entry without a target leaves here, so nothing checks at load that the button's own object
  // has the component. Invoke finds that out when the button is pressed.
  if (!j.contains("target") || j["target"].is_null()) return;
  FieldCodec<Ref<Object>>::Read(j["target"], out.target, c);
  // The check may run after Read has returned, so it keeps the entry's address and its own copy of
  // the load context. The entry has to stay at this address until the fixups have run.
  ButtonCall* call = &out;
  LoadContext copy = c;
  auto check = [call, copy, info]() {
    const Object* t = call->target.Raw();
    if (t && !FindOfType(*t, *info)) copy.Fail("object '" + t->Path() + "' has no " + info->name);
  };
  // A template target, or a load that keeps no fixup list, is checked at once. Any other target is
  // checked from the list, behind whatever the Read above has already queued there.
  if (j["target"].contains("template") || !c.fixups)
    check();
  else
    c.fixups->push_back(check);  // after the target itself is resolved
}

// The comparison is strict: a press at 10.00 s shows until just before 10.15 s. The initial
// _pressedAt of -1e9 keeps a button that was never pressed out of this look.
bool Button::PressedLook() const { return Time::RealTime() - _pressedAt < kPressedLookSeconds; }

ButtonLook Button::Look() const {
  // Disabled is tested first, so a button whose own operation turns interactable off shows as
  // disabled at once, even within the 0.15 s after the press.
  if (!interactable) return ButtonLook::Disabled;
  return PressedLook() ? ButtonLook::Pressed : ButtonLook::Normal;
}

Color Button::Tint() const {
  switch (Look()) {
    case ButtonLook::Disabled: return disabledTint;
    case ButtonLook::Pressed: return pressedTint;
    default: return {1, 1, 1, 1};
  }
}

const Graphic* Button::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Button::OnPressed() {
  _pressedAt = Time::RealTime();
  World& world = *GetWorld();
  // Copies: an operation may change this button's lists, or destroy it.
  const std::vector<ButtonCall> calls = onClick;
  const auto listeners = _listeners;
  // The described operations run in list order, then the listeners. Every call has a Guard of its
  // own, since Invoke reports a broken entry by throwing.
  for (const ButtonCall& call : calls) world.Guard(this, "onClick", [&] { Invoke(call); });
  for (auto& l : listeners) world.Guard(this, "onClick", [&] { l(); });
}

// Looks the type and operation up by name at each press and repeats the checks made at load,
// because onClick is public and can also be filled by code that never went through Read.
void Button::Invoke(const ButtonCall& call) {
  const TypeInfo* info = Types::Find(call.type);
  if (!info || !info->isComponent) throw std::runtime_error("unknown component type '" + call.type + "'");
  const OperationInfo* op = info->FindOperation(call.operation);
  if (!op) throw std::runtime_error(call.type + " has no operation '" + call.operation + "'");
  // Raw tells whether a target was named at all, Get whether it can still be used. A named target
  // that is gone therefore ends in the error below and does not fall back to the button's own
  // object.
  const Object* target = call.target.Raw() ? call.target.Get() : ObjectPtr();
  if (!target) throw std::runtime_error("the target of " + call.type + "." + call.operation + " no longer exists");
  Component* c = FindOfType(*target, *info);
  if (!c) throw std::runtime_error("object '" + target->Path() + "' has no " + call.type);
  // The operation is handed the pointer that toObject returns for the registered type, not the
  // Component pointer itself.
  op->call(info->toObject(c));
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Inherit<Selectable>()
      .Field("onClick", &Button::onClick)
      .Field("targetGraphic", &Button::targetGraphic)
      .Field("pressedTint", &Button::pressedTint)
      .Field("disabledTint", &Button::disabledTint);
}

}  // namespace engine

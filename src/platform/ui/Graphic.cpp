// The base of what the renderer draws on a canvas (see Graphic.h).
#include "ui/Graphic.h"

#include <initializer_list>
#include <vector>

#include "core/Object.h"
#include "ui/Button.h"

namespace engine {

Color Graphic::DrawColor() const {
  const Object& o = GetObject();
  for (const Object* owner : {static_cast<const Object*>(&o), static_cast<const Object*>(o.Parent())}) {
    if (!owner) continue;
    if (Button* b = owner->GetComponent<Button>(); b && b->TargetGraphic() == this) {
      const Color t = b->Tint();
      return {color.r * t.r, color.g * t.g, color.b * t.b, color.a * t.a};
    }
  }
  return color;
}

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine

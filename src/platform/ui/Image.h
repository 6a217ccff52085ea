// Image: a sprite drawn over the object's rectangle with a tint colour. A filled image shows only
// a fraction of itself (a health bar); preserveAspect keeps the sprite's proportions inside the
// rectangle.
#pragma once
#include "core/Assets.h"
#include "core/Reflection.h"
#include "core/Types.h"
#include "ui/Graphic.h"
#include "ui/RectLayout.h"
#include "ui/UiEnums.h"

namespace engine {

// The part of an image to draw: a rectangle in the object's local units and the matching part of
// the sprite (u, v in 0..1, origin at the sprite's bottom left).
struct ImageQuad {
  UiRect rect;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class Image : public Graphic {
 public:
  const Sprite* sprite = nullptr;           // none: a plain rectangle of the colour
  ImageType imageType = ImageType::Simple;  // "imageType": "type" names the component in descriptions
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;  // 0: fills from the left (bottom), 1: from the right (top)
  bool preserveAspect = false;

  // The shown fraction of a filled image, always within 0..1.
  float fillAmount() const { return Clamp01(_fillAmount); }
  void fillAmount(float value) { _fillAmount = Clamp01(value); }

  // What to draw of the image inside its local rectangle.
  ImageQuad Quad(const UiRect& local) const;

  void Awake() override { _fillAmount = Clamp01(_fillAmount); }
  static void Reflect(TypeBuilder<Image>& t);

 private:
  float _fillAmount = 1;
};

}  // namespace engine

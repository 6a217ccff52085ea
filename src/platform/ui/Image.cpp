// Where an image's sprite lands in its rectangle: aspect kept, filled part (see Image.h).
#include "ui/Image.h"

namespace engine {

ImageQuad Image::Quad(const UiRect& local) const {
  ImageQuad q;
  q.rect = local;
  if (preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && local.width > 0 && local.height > 0) {
    const float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    if (local.width / local.height > aspect) {
      const float w = local.height * aspect;
      q.rect = {local.x + (local.width - w) * 0.5f, local.y, w, local.height};
    } else {
      const float h = local.width / aspect;
      q.rect = {local.x, local.y + (local.height - h) * 0.5f, local.width, h};
    }
  }
  if (imageType == ImageType::Filled) {
    const float f = fillAmount();
    UiRect& r = q.rect;
    if (fillMethod == FillMethod::Horizontal) {
      const float w = r.width * f;
      if (fillOrigin == 1) {
        r.x += r.width - w;
        q.u0 = 1 - f;
      } else {
        q.u1 = f;
      }
      r.width = w;
    } else {
      const float h = r.height * f;
      if (fillOrigin == 1) {
        r.y += r.height - h;
        q.v0 = 1 - f;
      } else {
        q.v1 = f;
      }
      r.height = h;
    }
  }
  return q;
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::imageType)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine

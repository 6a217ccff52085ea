// Where an image's sprite lands in its rectangle: aspect kept, filled part (see Image.h).
#include "ui/Image.h"

#include <memory>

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
    // Keeps the fraction f of the rectangle along one axis, from its start (origin 0) or from its
    // end (origin 1), and the same fraction of the texture.
    const float f = fillAmount();
    auto fill = [&](float& start, float& size, float& t0, float& t1) {
      const float kept = size * f;
      if (fillOrigin == 1) {
        start += size - kept;
        t0 = 1 - f;
      } else {
        t1 = f;
      }
      size = kept;
    };
    if (fillMethod == FillMethod::Horizontal)
      fill(q.rect.x, q.rect.width, q.u0, q.u1);
    else
      fill(q.rect.y, q.rect.height, q.v0, q.v1);
  }
  return q;
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &Image::sprite)
      .Field("imageType", &Image::imageType)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::_fillAmount)
      .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine

// Shows the picture stored under its key in an image.
#pragma once
#include <string>
#include <vector>

#include "binding/IBindable.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "ui/Image.h"

class BindImage : public engine::Component, public IBindable {
 public:
  engine::Ref<engine::Image> m_Image;
  std::string m_Key;

  const std::string* key() const override { return &m_Key; }
  // Shows the value under m_Key (it must be a picture); nothing when the key is absent.
  void Bind(DataContext& context) override;

  static void Reflect(engine::TypeBuilder<BindImage>& t) {
    t.Field("m_Image", &BindImage::m_Image).Field("m_Key", &BindImage::m_Key);
  }
};

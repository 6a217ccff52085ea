// Tints a graphic (an image or a label) with the colour stored under its key.
#pragma once
#include <string>
#include <vector>

#include "binding/IBindable.h"
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "ui/Graphic.h"

class BindColor : public engine::Component, public IBindable {
 public:
  engine::Ref<engine::Graphic> m_Graphic;
  std::string m_Key;

  const std::string* key() const override { return &m_Key; }
  // Sets the tint to the value under m_Key (it must be a colour); nothing when the key is absent.
  void Bind(DataContext& context) override;

  static void Reflect(engine::TypeBuilder<BindColor>& t) {
    t.Field("m_Graphic", &BindColor::m_Graphic).Field("m_Key", &BindColor::m_Key);
  }
};

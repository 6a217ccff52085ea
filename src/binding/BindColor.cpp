// Tinting a graphic with the colour under a key (see BindColor.h).
#include "binding/BindColor.h"

#include "binding/DataContext.h"
#include "binding/ViewErrors.h"
#include "core/Types.h"
#include "core/Value.h"

void BindColor::Bind(DataContext& context) {
  if (!context.ContainsKey(m_Key)) return;
  const engine::Value& value = context.Get(m_Key);
  if (!value.Is<engine::Color>()) ThrowWrongValueKind(*this, m_Key, "a colour", value);
  if (engine::Graphic* graphic = m_Graphic.Get()) graphic->color = value.As<engine::Color>();
}

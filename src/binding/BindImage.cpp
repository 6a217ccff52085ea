// Showing the picture under a key (see BindImage.h).
#include "binding/BindImage.h"

#include "binding/DataContext.h"
#include "binding/ViewErrors.h"
#include "core/Assets.h"
#include "core/Value.h"

// Looks the key up before reading, because Get throws on a missing key, and reports a value of the
// wrong kind even when no image is set.
void BindImage::Bind(DataContext& context) {
  if (!context.ContainsKey(m_Key)) return;
  const engine::Value& value = context.Get(m_Key);
  if (!value.Is<const engine::Sprite*>()) ThrowWrongValueKind(*this, m_Key, "a picture", value);
  if (engine::Image* image = m_Image.Get()) image->sprite = value.As<const engine::Sprite*>();
}

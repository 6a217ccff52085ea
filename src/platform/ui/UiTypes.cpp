// Registration of the user-interface toolkit (see UiTypes.h).
#include "ui/UiTypes.h"

#include <memory>

#include "core/Reflection.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/GridLayoutGroup.h"
#include "ui/HorizontalScrollSnap.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Label.h"
#include "ui/RichText.h"
#include "ui/ScrollRect.h"

namespace engine {

// Registers the toolkit's concrete components under the names given here. The bases ScrollView and
// Selectable are left out: they have pure virtual methods and cannot be created themselves, and
// their fields reach descriptions through the derived types.
void RegisterUiTypes() {
  Types::RegisterComponent<Canvas>("Canvas");
  Types::RegisterComponent<Image>("Image");
  Types::RegisterComponent<Text>("Text");
  Types::RegisterComponent<RichText>("RichText");
  Types::RegisterComponent<Button>("Button");
  Types::RegisterComponent<InputField>("InputField");
  Types::RegisterComponent<GridLayoutGroup>("GridLayoutGroup");
  Types::RegisterComponent<HorizontalScrollSnap>("HorizontalScrollSnap");
  Types::RegisterComponent<ScrollRect>("ScrollRect");
}

}  // namespace engine

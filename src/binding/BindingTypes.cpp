// Registration of the data-binding components (see BindingTypes.h).
#include "binding/BindingTypes.h"

#include <string>
#include <vector>

#include "binding/BindColor.h"
#include "binding/BindImage.h"
#include "binding/BindList.h"
#include "binding/BindProperty.h"
#include "binding/BindTMP.h"
#include "binding/BindText.h"
#include "binding/DataBindContext.h"
#include "core/Reflection.h"

// Ties each binding component type to the name reflection finds it by. It must run before
// descriptions using these names are read. The "type" of a ComponentReference is compared with the
// same names, so changing one breaks the descriptions that use it.
void RegisterBindingTypes() {
  engine::Types::RegisterComponent<DataBindContext>("DataBindContext");
  engine::Types::RegisterComponent<BindText>("BindText");
  engine::Types::RegisterComponent<BindTMP>("BindTMP");
  engine::Types::RegisterComponent<BindImage>("BindImage");
  engine::Types::RegisterComponent<BindColor>("BindColor");
  engine::Types::RegisterComponent<BindList>("BindList");
  engine::Types::RegisterComponent<BindProperty>("BindProperty");
}

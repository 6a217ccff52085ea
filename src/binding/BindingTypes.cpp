// Registration of the data-binding components (see BindingTypes.h).
#include "binding/BindingTypes.h"

#include "binding/DataBindContext.h"
#include "core/Reflection.h"

void RegisterBindingTypes() { engine::Types::RegisterComponent<DataBindContext>("DataBindContext"); }

// Registration of the data folder's components (see DataTypes.h).
#include "data/DataTypes.h"

#include <memory>

#include "core/Reflection.h"
#include "data/GameLoader.h"

void RegisterDataTypes() { engine::Types::RegisterComponent<GameLoader>("GameLoader"); }

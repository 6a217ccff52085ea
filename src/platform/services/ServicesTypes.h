// Registers the mobile services module. It has no components or assets of its own; the call is
// kept so that the app sets up every engine module the same way.
#pragma once

namespace engine {

void RegisterServicesTypes();

}  // namespace engine

// Registration of the mobile services module (see ServicesTypes.h).
#include "services/ServicesTypes.h"

namespace engine {

void RegisterServicesTypes() {}

}  // namespace engine

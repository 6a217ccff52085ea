#include "services/ServicesTypes.h"

namespace engine {

void RegisterServicesTypes() {}

}  // namespace engine

// Registration of every engine module's types (components, records, asset loaders), for the
// executable and for tests that run whole screens.
#pragma once

namespace engine {
void RegisterAllEngineTypes();
}

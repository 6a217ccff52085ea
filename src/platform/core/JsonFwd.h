// engine::Json named without its definition: headers that only pass descriptions by reference
// include this, so nlohmann/json.hpp is parsed only by the files that read or write JSON.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::json;
}  // namespace engine

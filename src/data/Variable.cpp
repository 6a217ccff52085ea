// The connection setting and its reset.
#include "data/Variable.h"

#include "core/ProcessState.h"

namespace Common {

::ConnectionType Variable::ConnectionType = ::ConnectionType::Offline;

namespace {
const bool registered = engine::ProcessState::Register([] { Variable::ConnectionType = ::ConnectionType::Offline; });
}  // namespace

}  // namespace Common

#include "platform/data/builtin_backends.h"
#include "platform/data/backend_registry.h"

namespace platform::data {

void RegisterBuiltinBackends()
{
}

} // namespace platform::data

#include "platform/data/builtin_backends.h"
#include "platform/data/backend_registry.h"
#include "platform/data/server_backends.h"
#include "platform/data/sqlite_backend.h"

namespace platform::data {

void RegisterBuiltinBackends()
{
    RegisterBackend(MakeSQLiteFactory());
    RegisterServerBackends();
}

} // namespace platform::data

/*
 * Registers the compiled-in factories in order: SQLite first, then the workbook backends, then the
 * server backends.
 */
#include "platform/data/builtin_backends.h"
#include "platform/data/backend_registry.h"
#include "platform/data/server_backends.h"
#include "platform/data/sqlite_backend.h"
#include "platform/data/workbook_backends.h"

namespace platform::data {

void RegisterBuiltinBackends()
{
    RegisterBackend(MakeSQLiteFactory());
    RegisterWorkbookBackends();
    RegisterServerBackends();
}

} // namespace platform::data

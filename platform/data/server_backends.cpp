#include "platform/data/server_backends.h"
#include "platform/data/access_backend.h"
#include "platform/data/backend_registry.h"
#include "platform/data/mysql_backend.h"
#include "platform/data/odbc_backend.h"

namespace platform::data {

void RegisterServerBackends()
{
    RegisterBackend(MakeMySqlFactory());
    RegisterBackend(MakeSqlServerFactory());
    // By content: an Access file is told from an SQLite database and a workbook by its header.
    RegisterBackend(MakeAccessFactory());
}

} // namespace platform::data

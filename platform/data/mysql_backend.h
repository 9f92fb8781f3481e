#pragma once
// The MariaDB/MySQL backend (Qt's QMYSQL client): the ODBC bridge provider (MSDASQL) whose
// Extended Properties name a MySQL ODBC driver of any version.
#include "platform/data/backend.h"
#include <memory>

namespace platform::data {

// What the MySQL connection strings say: SERVER, PORT, DATABASE (empty: the Initial Catalog),
// UID and PASSWORD (or the login prompt's answer).
struct MySqlLogin {
    QString host;
    int port = 0; // 0 (PORT empty or absent): the client library's default, 3306 unless
                  // the environment's MYSQL_TCP_PORT says otherwise
    QString database;
    QString user;
    QString password;
};

// True for Provider=MSDASQL with a DRIVER naming MySQL (or MariaDB).
bool IsMySqlTarget(const ConnectionTarget& target);
// The login of a MySQL target; DataError for a port that is not a number.
MySqlLogin MySqlLoginOf(const ConnectionTarget& target);

std::shared_ptr<BackendFactory> MakeMySqlFactory();

} // namespace platform::data

#pragma once
// The workbench's connection-string templates, character for character. A value goes in as
// it stands unless it holds a ";", a leading quote or outer blanks: then it is quoted (double
// quotes at the top level, single quotes inside Extended Properties) so that it cannot end
// its pair early or add pairs of its own.
#include "kestrel/core/conn_types.h"
#include <QString>

// S1/S2 (SQL Server), M1/M2 (MySQL), X1 (workbook) or the SQLite string, by presetType.
QString PresetConnString(const TkskPresetRec& preset);

// S3..S6: providerKind 0 = "OLE DB" (SQLOLEDB.1), 1 = "NCL 10" (SQLNCLI10.1).
QString SqlDialogConnString(int providerKind, bool windowsAuth, const QString& server,
                            const QString& catalog, const QString& login, const QString& password);

// M3: the MySQL dialog's six fields.
QString MySqlDialogConnString(const QString& server, const QString& database, const QString& uid,
                              const QString& password, const QString& initialCatalog, const QString& port);

// X1: an Excel workbook (also a file database the file provider recognises).
QString ExcelConnString(const QString& path);

// "Provider=SQLite;Data Source=" + path.
QString SQLiteConnString(const QString& path);

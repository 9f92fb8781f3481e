#pragma once
// Connections and the source query of a template run: connection strings by kind, the source
// master statement with its restrictions, opening and closing the row sets.
#include "tumbler/engine/shake_dm.h"
#include "tumbler/engine/shake_rec.h"
#include <QString>
#include <QStringList>
#include <cstdint>

// Bits of the open result.
enum : std::uint8_t {
    orSourceConnect = 0x01,   // the source connection did not open
    orSourceStatement = 0x02, // statement refused, or a date restriction or IN list not applied
    orSourceFilter = 0x04,    // the filter expression was refused
    orSourceMaster = 0x08,    // the source master statement failed
    orSourceSlave = 0x10,     // the source slave statement failed
    orDestConnect = 0x20,     // the destination connection did not open
    orDestMaster = 0x40,      // the destination master statement failed
    orDestSlave = 0x80,       // the destination slave statement failed
};

// The connection string of a connection kind (1 SQL Server, 2 Access file, 3 Excel file,
// 4 MySQL); empty for MySQL without a user and for an unknown kind.
QString ShakeConnectionString(std::uint8_t kind, const QString& dataSource, const QString& userID,
                              const QString& password, const QString& catalog, const QString& port,
                              const QString& initCatalog);
QString SourceConnectionString(const TShakeRec& rec);
QString DestConnectionString(const TShakeRec& rec);

// True when the text contains "SELECT" and none of UPDATE, INTO, INSERT, DELETE, ALTER,
// TRUNCATE, DROP (case-sensitive, anywhere).
bool IsSelectStatement(const QString& text);

// Appends the restriction of one date macro (1..12) on field, counted from today's date.
bool ApplyDateMacro(QString& statement, const QString& field, int macro);
// Every [QUERYVARDATE] entry in order; false when any entry failed.
bool ApplyDateMacros(QString& statement, const TShakeRec& rec);

// Appends "field IN (values of the list file)". Without the QUOTED option every value must be
// a plain number; any other value (or an unreadable file) fails and changes nothing. The lines
// read are put into lines when given.
bool ApplyInList(QString& statement, const TQueryINListRec& inList, QStringList* lines = nullptr);

// Opens the source side, then (when it gave 0) the destination side; returns the open result.
// The caller closes with CloseShake whatever the result.
std::uint8_t OpenShake(TshakeDM& dm, const TShakeRec& rec);
// Releases the work lists, closes the four row sets and both connections.
void CloseShake(TshakeDM& dm);

#pragma once
// Connection kinds and the connection preset record.
#include <QString>
#include <cstdint>

enum TkskConnTypes : std::uint8_t {
    kctSQL = 0,    // SQL Server through an OLE DB provider
    kctMySQL = 1,  // MySQL through the ODBC bridge
    kctXLS = 2,    // workbook (or any file database) through the Jet provider
    kctSQLite = 3, // SQLite database file
};

// Names as written in the settings file ("kctSQL" ...); an unknown text yields false.
QString ConnTypeName(TkskConnTypes t);
bool ParseConnType(const QString& text, TkskConnTypes& out);

// Preset names are 32-character texts: longer ones are cut.
constexpr int kPresetNameLen = 32;

struct TkskPresetRec {
    QString presetName;
    TkskConnTypes presetType = kctSQL;
    bool useSSPI = false;
    bool uselLPrompt = false;
    bool usePort = false;
    std::int32_t conTOut = 0;
    QString presetServer;
    QString presetCatalog;
    QString presetUser;
    QString presetPswd;
    QString presetPort;
    QString presetFilename;

    bool operator==(const TkskPresetRec&) const = default;
};

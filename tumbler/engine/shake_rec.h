#pragma once
// The recipe record: one template read into memory, with its fixed-capacity lists.
// Lists are 0-based here; the count says how many entries are in use.
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

constexpr int kStr50 = 50;
constexpr int kMaxKeyFields = 6;
constexpr int kMaxUnusedFields = 50;
constexpr int kMaxMixItems = 200;
constexpr int kMaxTimeTable = 6;
constexpr int kMaxVarDates = 3;
constexpr int kIndexFields = 4;

// A 50-character field keeps the first 50 characters of its value.
inline QString Str50(const QString& s)
{
    return s.size() > kStr50 ? s.left(kStr50) : s;
}

// One mapping entry: a field copy (srcField) or a constant (valueOk true).
struct TMixRec {
    QString srcField;  // str50
    QString destField; // str50
    QString valueText; // str50
    bool valueOk = false;
    QVariant value;
    std::uint8_t valueType = 0;
};

using TMixArr = std::array<TMixRec, kMaxMixItems>;

struct TMixList {
    int mixCount = 0;
    TMixArr mixItems;
};

struct TTimeTableControlRec {
    QString unitName; // str50
    QString unitList;
};

using TTimeTableControlArr = std::array<TTimeTableControlRec, kMaxTimeTable>;

struct TTimeTableControlList {
    int ttCount = 0;
    TTimeTableControlArr ttItems;
};

struct TVarDateRec {
    QString vdField; // str50
    QString vdMacro; // str50
};

struct TQueryINListRec {
    QString inField;    // str50
    QString inFileName;
    QString inOption;   // str50
};

// Connection kinds of [SOURCETYPE] / [DESTTYPE].
enum : std::uint8_t {
    ckNone = 0,
    ckSQL = 1, // SQL Server
    ckMDB = 2, // Access file
    ckXLS = 3, // Excel workbook
    ckMSQ = 4, // MySQL
};

struct TShakeRec {
    std::uint8_t srcType = 0;
    std::uint8_t destType = 0;
    QString srcDataSource, srcUserID, srcPassword, srcCatalog, srcPort, srcInitCatalog;
    QString destDataSource, destUserID, destPassword, destCatalog, destPort, destInitCatalog;
    QString queryString;
    QString filterString;
    QString srcTimeout, destTimeout;
    QString srcTable, destTable;           // str50
    QString srcSlaveTable, destSlaveTable; // str50
    std::array<QString, kIndexFields> indexFields; // str50
    QString destMasterLink, destSlaveLink, srcMasterLink, srcSlaveLink; // str50
    QString dumpFieldName; // str50
    std::uint8_t linkType = 0;
    int unusedCount = 0;
    std::array<QString, kMaxUnusedFields> unusedFields; // str50
    int editOnCount = 0;
    std::array<QString, kMaxKeyFields> editOnFields; // str50
    int insertOnCount = 0;
    std::array<QString, kMaxKeyFields> insertOnFields; // str50
    TMixList mixList;
    TTimeTableControlList timeTable;
    int varDateCount = 0;
    std::array<TVarDateRec, kMaxVarDates> varDates;
    TQueryINListRec queryInList;
    bool hasQuery = false, hasFilter = false, hasUnused = false, hasEditOn = false,
         hasInsertOn = false;
    bool useFieldList = false, ignoreListLenDiff = false;
    bool hasSlaves = false;
    bool allwaysRollback = false, useDump = false;
    bool hasTimeTable = false, hasVarDate = false, hasInList = false;
};

#pragma once
// The in-memory state the workbench's handlers share. It lives for the run of the program;
// only the settings (accessLockOn, accessPasswordHash, presetList) come from outside.
#include "kestrel/core/conn_types.h"
#include <QList>
#include <QString>
#include <QStringList>

// Field names remembered between events are kept whole: a filter or sort built from a
// shortened name would name a column that does not exist.

struct TkskState {
    bool firstActivation = true;
    bool accessLockOn = false;
    QString accessPasswordHash; // the access password, only as a salted hash (password_hash.h)
    int providerKind = 0;       // 0 = "OLE DB", 1 = "NCL 10"
    QList<TkskPresetRec> presetList;
    int prevDbaseIndex = -1;
    bool exiting = false;
    QString connLabel;
    QStringList tableNames;
    bool tableNamesCreated = false; // created by FormCreate, released by the exit command
    bool tableSelected = false;
    QString lastTblField, lastTblValue;
    QString lastGridValue;
    QString lastItemName;
    QString tblSortField;
    bool tblSortAsc = true;
    QString qLastField, qLastValue; // the last clicked result cell
    QString qSortField;
    bool qSortAsc = true;
    QString sqlConnString;
    bool sqlLoginPrompt = false;
    QString mySqlConnString;
    TkskPresetRec currentPreset{};
};

// The state of this run.
TkskState& Wb();
// Back to the values at start (the settings included); step 1 of the start-up.
void ResetWorkbenchState();

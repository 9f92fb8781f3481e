#pragma once
// The data module: the workbench connection, the table and auxiliary data sets, the file
// dialogs, and the import window's own source connection.
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "platform/ui/dialogs.h"
#include <QObject>

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // Connections first: members are released in reverse, so the data sets go before them.
    platform::data::Connection kskConnect; // command 15 s, connection 30 s, no login prompt
    platform::data::Connection diConnect;  // the import source
    platform::data::DataSet ksxTbl;        // table browser, import target, templates
    platform::data::DataSet ssTbl;         // SuperSearch
    platform::data::DataSet impQuery;      // column sum, CSV import
    platform::data::DataSet diSourceTable; // the import source table

    platform::ui::FileDialogSpec kskODlg; // filters: 1 xls, 2 csv, 3 any, 4 ods
    platform::ui::FileDialogSpec kskSDlg; // filters: 1 csv, 2 xls, 3 xml, 4 any
};

/*
 * Sets up the data module: two connections with a 15 s command time-out, a 30 s connection
 * time-out and no login prompt, four named data sets bound to them, and the open and save dialog
 * specifications. The table, SuperSearch and import-query data sets share kskConnect. Only the
 * import source table uses diConnect.
 */
#include "kestrel/core/data_module.h"

TDM::TDM(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    kskConnect.SetCommandTimeout(15);
    kskConnect.SetConnectionTimeout(30);
    kskConnect.SetLoginPrompt(false);
    diConnect.SetCommandTimeout(15);
    diConnect.SetConnectionTimeout(30);
    diConnect.SetLoginPrompt(false);
    ksxTbl.setObjectName(QStringLiteral("ksxTbl"));
    ssTbl.setObjectName(QStringLiteral("ssTbl"));
    impQuery.setObjectName(QStringLiteral("impQuery"));
    diSourceTable.setObjectName(QStringLiteral("diSourceTable"));
    // The three data sets share one connection object, so whatever is opened or closed on
    // kskConnect affects all of them together.
    ksxTbl.SetConnection(&kskConnect);
    ssTbl.SetConnection(&kskConnect);
    impQuery.SetConnection(&kskConnect);
    diSourceTable.SetConnection(&diConnect);

    kskODlg.defaultExt = QStringLiteral("qbq");
    kskODlg.title = QStringLiteral("Select file");
    kskODlg.filter = QStringLiteral("MS Excel worksheet file (*.xls)|*.xls|CSV import file (*.csv)|*.csv|"
                                    "any file (*.*)|*.*|OpenCalc worksheet file (*.ods)|*.ods");
    // Index 1 preselects the first filter: xls for opening, csv for saving.
    kskODlg.filterIndex = 1;
    kskSDlg.defaultExt = QStringLiteral("csv");
    kskSDlg.initialDir = QStringLiteral("c:\\temp");
    kskSDlg.filter = QStringLiteral("CSV text file (*.csv)|*.csv|MS Excel worksheet file (*.xls)|*.xls|"
                                    "XML tagged text file (*.xml)|*.xml|any file (*.*)|*.*");
    kskSDlg.filterIndex = 1;
}

TDM::~TDM()
{
    // Data sets are closed before their connections.
    for (auto* ds : {&diSourceTable, &impQuery, &ssTbl, &ksxTbl})
        ds->Close();
    diConnect.Close();
    kskConnect.Close();
}

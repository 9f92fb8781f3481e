// The connection column: the connect command, the presets, refreshing the connection and
// the table.
#include "kestrel/core/conn_strings.h"
#include "kestrel/core/connect_preset.h"
#include "kestrel/core/data_module.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/look.h"
#include "kestrel/core/modal.h"
#include "kestrel/core/mysql_dialog.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/sql_dialog.h"
#include "kestrel/core/app_objects.h"
#include "kestrel/core/status_panels.h"
#include "kestrel/core/workbench_state.h"
#include "kestrel/tables/table_texts.h"
#include "platform/data/data_error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using platform::ui::Dialogs;

namespace {

// The workbook filter also offers .xlsx files.
QString WithXlsx(const QString& filter)
{
    // The second piece of a '|'-separated filter is its first pattern, so "Excel|*.xls|All|*.*"
    // becomes "Excel|*.xls;*.xlsx|All|*.*"; other filters pass unchanged.
    QStringList parts = filter.split(QLatin1Char('|'));
    if (parts.size() >= 2 && parts[1] == QLatin1String("*.xls"))
        parts[1] = QStringLiteral("*.xls;*.xlsx");
    return parts.join(QLatin1Char('|'));
}

// Shows kskODlg with the given filter and title; the chosen path, or empty.
QString ChooseFile(platform::ui::FileDialogSpec& dlg, int filterIndex, const QString& title, bool workbook)
{
    // A copy is shown, so the widened workbook filter never stays in dlg. The chosen name and
    // filter index are copied back only on a non-empty choice; otherwise dlg keeps an empty
    // fileName.
    dlg.filterIndex = filterIndex;
    dlg.title = title;
    dlg.fileName.clear();
    platform::ui::FileDialogSpec shown = dlg;
    if (workbook)
        shown.filter = WithXlsx(dlg.filter);
    if (!Dialogs().OpenFile(shown) || shown.fileName.isEmpty())
        return {};
    dlg.fileName = shown.fileName;
    dlg.filterIndex = shown.filterIndex;
    return shown.fileName;
}

QString ErrorMessage(const std::exception& e)
{
    // A DataError's own message is preferred; other exceptions give what() decoded from the local
    // 8-bit encoding.
    if (auto* d = dynamic_cast<const platform::data::DataError*>(&e))
        return d->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

// Resets the connection column to closed and empty, then acts on the dbaseRG index. Indexes 0 and
// 1 show the SQL or MySQL dialog and take the connection string kept in the state, not from the
// dialog fields, which only build connLabel. Index 2 picks a workbook file, and index 3 only
// reports that ODS is unsupported. On success the connection opens and ListTables fills the table
// combo.
void TkskForm::connectBtnClick()
{
    TkskState& wb = Wb();
    if (wb.exiting)
        return;
    platform::data::Connection& conn = dm_->kskConnect;
    tblSB->SetPanelText(1, QStringLiteral(" NEČINNÝ"));
    presetCoB->setEnabled(false);
    SetFieldColor(presetCoB, Color3DLight());
    tblChLB->clear();
    TblSelCoB->clear();
    TblSelCoB->hide();
    if (conn.Connected())
        conn.Close();
    // These buttons are shown but disabled until a table is open.
    for (QPushButton* b : {recTblBtn, importBtn, refreshBtn}) {
        b->setEnabled(false);
        b->show();
    }

    bool go = false;
    switch (dbaseRG->ItemIndex()) {
    case 0:
        if (ShowModal(*ksxSQLdlg) == QDialog::Accepted) {
            conn.SetConnectionString(wb.sqlConnString);
            conn.SetLoginPrompt(wb.sqlLoginPrompt);
            wb.connLabel = ksxSQLdlg->DSEdit->text() + QLatin1Char('-') + ksxSQLdlg->CTEdit->text();
            go = true;
        }
        break;
    case 1:
        if (ShowModal(*ksxMySQLdlg) == QDialog::Accepted) {
            conn.SetConnectionString(wb.mySqlConnString);
            conn.SetLoginPrompt(false);
            wb.connLabel = ksxMySQLdlg->MySEdit->text() + QLatin1Char('-') + ksxMySQLdlg->MyDEdit->text();
            go = true;
        }
        break;
    case 2: {
        const QString path = ChooseFile(dm_->kskODlg, 1, QStringLiteral("vyber soubor sešitu MS Excel (XLS):"), true);
        if (!path.isEmpty()) {
            conn.SetConnectionString(ExcelConnString(path));
            wb.connLabel = WorkbookLabel(path);
            go = true;
        }
        break;
    }
    case 3:
        if (!ChooseFile(dm_->kskODlg, 4, QStringLiteral("vyber soubor sešitu OpenCalc (ODS):"), false).isEmpty())
            Dialogs().Info(QStringLiteral("tato verze KSK nepodporuje práci s ODS soubory... sorry"));
        break;
    default:
        break;
    }
    // go stays false after a cancelled dialog, an empty file choice, ODS or an index outside 0..2.
    // The radio group is then cleared and connectBtn disabled, so a new choice is needed before
    // connecting again.
    if (!go) {
        wb.connLabel.clear();
        conn.SetConnectionString(QString());
        dbaseRG->SetItemIndex(-1);
        connectBtn->setEnabled(false);
        setWindowTitle(QStringLiteral("KSK"));
        queryGB->hide();
        tblGB->hide();
        return;
    }

    QApplication::processEvents(); // the closed dialog disappears first
    try {
        conn.Open();
    } catch (const std::exception& e) {
        Dialogs().Info(QStringLiteral("chyba připojení:\n\r[") + ErrorMessage(e) + QLatin1Char(']'));
        return;
    }
    refreshBtn->setEnabled(true);
    refreshBtn->show();
    TblSelCoB->show();
    tblGB->show();
    ListTables();
}

// An open connection is closed and the query and table areas hidden first. When ConnectPreset
// returns true the table area is filled as after a normal connect. Otherwise the failure is
// reported, radio index 4 is selected and dbaseRGClick runs as if the user chose it.
void TkskForm::presetCoBSelect()
{
    TkskState& wb = Wb();
    platform::data::Connection& conn = dm_->kskConnect;
    if (conn.Connected()) {
        conn.Close();
        queryGB->hide();
        tblGB->hide();
        FormResize();
    }
    const int index = presetCoB->currentIndex();
    // Taken before ConnectPreset runs, for the failure message.
    const QString itemText = presetCoB->itemText(index);
    if (ConnectPreset(index, conn, wb.connLabel)) {
        setWindowTitle(QStringLiteral("wait..."));
        refreshBtn->setEnabled(true);
        refreshBtn->show();
        TblSelCoB->show();
        tblGB->show();
        ListTables();
        return;
    }
    Dialogs().Info(itemText + QStringLiteral(": připojení neúspěšné!"));
    dbaseRG->SetItemIndex(4);
    dbaseRGClick();
}

// Closes the connection and detaches the data sets from it; the caller opens it again with
// the same string, and an error of that open goes to the default error report.
static void Reconnect(TkskForm& f, TDM& dm)
{
    dm.kskConnect.Close();
    f.tblSB->SetPanelText(1, QStringLiteral(" čekej(te)..."));
    f.ksxQuery.SetConnection(nullptr);
    dm.ksxTbl.SetConnection(nullptr);
}

static void Reattach(TkskForm& f, TDM& dm)
{
    f.ksxQuery.SetConnection(&dm.kskConnect);
    dm.ksxTbl.SetConnection(&dm.kskConnect);
}

// Opens the connection again. When that fails the error goes on to the default error report
// and the connection stays closed, but the data sets are bound to it again first: left
// detached, no later connect could open a table or a query.
static void Reopen(TkskForm& f, TDM& dm)
{
    try {
        dm.kskConnect.Open();
    } catch (...) {
        Reattach(f, dm);
        throw;
    }
}

// The data sets are detached before the reopen and bound again only after a successful one. If
// Reopen throws, Reattach has already run, and the exception leaves this handler before the status
// and list updates below.
void TkskForm::refreshBtnClick()
{
    recTblBtn->setEnabled(false);
    Reconnect(*this, *dm_);
    tFilterE->clear();
    Reopen(*this, *dm_);
    tblSB->SetPanelText(1, QStringLiteral(" nečinný"));
    tblChLB->clear();
    importBtn->setEnabled(false);
    // Open can return without leaving the connection open; the message covers that case and
    // Reattach is not called on this path.
    if (!dm_->kskConnect.Connected()) {
        Dialogs().Info(QStringLiteral("Není připojena žádná databáze."));
        return;
    }
    Reattach(*this, *dm_);
    ListTables();
}

// Reconnects and reopens the table that was open, found by its command text among the rebuilt
// combo items. lastIndexOf takes the last match. With no match the combo selection is cleared and
// the remembered name is shown with "?". importBtn ends enabled only when the table is active.
void TkskForm::recTblBtnClick()
{
    TkskState& wb = Wb();
    platform::data::DataSet& tbl = dm_->ksxTbl;
    const QString remembered = tbl.CommandText();
    Reconnect(*this, *dm_);
    Reopen(*this, *dm_);
    tblChLB->clear();
    importBtn->setEnabled(false);
    if (!dm_->kskConnect.Connected()) {
        Dialogs().Info(QStringLiteral("Není připojena žádná databáze."));
    } else {
        Reattach(*this, *dm_);
        wb.tableNames = dm_->kskConnect.GetTableNames();
        const QStringList items = TableComboItems(wb.tableNames, dbaseRG->ItemIndex() == 2);
        TblSelCoB->clear();
        TblSelCoB->addItems(items);
        TblSelCoB->setMaxVisibleItems(TableDropDownLines(int(items.size())));
        // Matched against the combo items, which for a workbook hold the bracketed names.
        const int at = int(items.lastIndexOf(remembered));
        if (at < 0) {
            TblSelCoB->setCurrentIndex(-1);
            Dialogs().Info(remembered + QLatin1Char('?'));
        } else {
            TblSelCoB->setCurrentIndex(at);
            tbl.SetTableName(items[at]);
            tbl.Open();
            FillFieldList(tblChLB, tbl.FieldNames());
            tblSB->SetPanelText(1, PositionStatus(items[at], tbl.RecNo(), tbl.RecordCount(), tbl.Filtered(), true));
        }
    }
    importBtn->setEnabled(tbl.Active());
}

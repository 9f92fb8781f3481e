// The table browser: the table list, opening a table, the grid, navigator and field-list
// clicks, the clipboard button, and the wiring of the connection column and the table area.
#include "kestrel/core/data_module.h"
#include "kestrel/core/ksk_form.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/status_panels.h"
#include "kestrel/core/workbench_state.h"
#include "kestrel/query/query_view.h"
#include "kestrel/tables/table_texts.h"
#include "platform/data/data_error.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/guard.h"
#include "platform/ui/navigator.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using platform::ui::Dialogs;
using platform::ui::Guard;
using platform::ui::NavButton;

// Every handler is wrapped in Guard before it is connected; the navigator shows nine buttons with
// its designed hints.
void TkskForm::WireTables()
{
    tblNvg->SetVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Insert,
                               NavButton::Delete, NavButton::Edit, NavButton::Post, NavButton::Cancel});
    tblNvg->SetHints(platform::ui::Navigator::DesignedHints());
    connect(connectBtn, &QPushButton::clicked, this, Guard([this](bool) { connectBtnClick(); }));
    connect(presetCoB, &QComboBox::activated, this, Guard([this](int) { presetCoBSelect(); }));
    connect(refreshBtn, &QPushButton::clicked, this, Guard([this](bool) { refreshBtnClick(); }));
    connect(recTblBtn, &QPushButton::clicked, this, Guard([this](bool) { recTblBtnClick(); }));
    connect(TblSelCoB, &QComboBox::activated, this, Guard([this](int) { TblSelCoBSelect(); }));
    connect(tblGrid, &platform::ui::DataGrid::cellClicked, this, Guard([this](int c) { tblGridCellClick(c); }));
    connect(tblNvg, &platform::ui::Navigator::clicked, this, Guard([this](NavButton b) { tblNvgClick(b); }));
    connect(tblChLB, &QListWidget::itemClicked, this, Guard([this](QListWidgetItem*) { tblChLBClick(); }));
    connect(tblChLB, &QListWidget::itemDoubleClicked, this, Guard([this](QListWidgetItem*) { tblChLBDblClick(); }));
    connect(clipBtn, &QPushButton::clicked, this, Guard([this](bool) { clipBtnClick(); }));
}

// Fills the table combo from the connection's table names and returns the table area to its state
// before any table is chosen. Filter and sort state are cleared, and filter, search,
// query-template, go and history buttons are disabled. connLabel is upper-cased here but only
// written into the title by TblSelCoBSelect.
void TkskForm::ListTables()
{
    TkskState& wb = Wb();
    ggImgBW->hide();
    ggImgC->show();
    wb.tableNames = dm_->kskConnect.GetTableNames();
    TblSelCoB->clear();
    wb.tableSelected = false;
    const QStringList items = TableComboItems(wb.tableNames, dbaseRG->ItemIndex() == 2);
    TblSelCoB->addItems(items);
    TblSelCoB->setMaxVisibleItems(TableDropDownLines(int(items.size())));
    wb.connLabel = wb.connLabel.toUpper();
    setWindowTitle(QStringLiteral("OK..."));
    // "<vyber tabulku>" stands in the combo until a table is chosen.
    TblSelCoB->setCurrentIndex(-1);
    TblSelCoB->setPlaceholderText(QStringLiteral("<vyber tabulku>"));
    // The name count equals the item count, since TableComboItems maps names one to one.
    tblSB->SetPanelText(1, ListedStatus(int(wb.tableNames.size())));
    clipBtn->setEnabled(false);
    for (QPushButton* b : {recTblBtn, importBtn}) {
        b->setEnabled(false);
        b->show();
    }
    platform::data::DataSet& tbl = dm_->ksxTbl;
    tbl.SetFiltered(false);
    tbl.SetFilter(QString());
    tFilterE->clear();
    tFilterE->setEnabled(false);
    wb.lastTblField.clear();
    wb.lastTblValue.clear();
    wb.tblSortField.clear();
    wb.tblSortAsc = true;
    tFilterBtn->setEnabled(false);
    tSearchE->clear();
    tSearchBtn->setEnabled(false);
    sSearchBtn->setEnabled(false);
    tblChLB->clear();
    for (QPushButton* b : {qtSelectBtn, qtUpdateBtn, qtInsertBtn, qtDeleteBtn, qGoBtn, saveHistBtn})
        b->setEnabled(false);
    if (tblGB->isHidden())
        tblGB->show();
}

// Opens the chosen table after clearing every filter, sort and last-click value, then reports
// record and field counts. tableSelected is set even when the open fails. The title becomes
// [connLabel] either way. The editing buttons follow tbl.Active(), so a failed open leaves them
// disabled.
void TkskForm::TblSelCoBSelect()
{
    TkskState& wb = Wb();
    const int index = TblSelCoB->currentIndex();
    // Index -1 is the placeholder state that ListTables sets; nothing opens.
    if (index < 0)
        return;
    wb.tableSelected = true;
    qGoBtn->setEnabled(false);
    saveHistBtn->setEnabled(false);
    platform::data::DataSet& tbl = dm_->ksxTbl;
    const QString table = TblSelCoB->itemText(index);
    try {
        tblSB->SetPanelText(1, QStringLiteral(" Čekej(te)..."));
        tblSB->SetPanelText(0, QString());
        // Lets the wait text paint before the open, which may take a while.
        QApplication::processEvents();
        tbl.SetFiltered(false);
        tbl.SetFilter(QString());
        wb.lastTblField.clear();
        wb.lastTblValue.clear();
        wb.lastGridValue.clear();
        wb.lastItemName.clear();
        wb.tblSortField.clear();
        wb.tblSortAsc = true;
        tFilterE->clear();
        tFilterBtn->setEnabled(false);
        // Closed before SetTableName so the new name applies to a closed data set.
        tbl.Close();
        tbl.SetTableName(table);
        tbl.Open();
        FillFieldList(tblChLB, tbl.FieldNames());
        for (QPushButton* b : {recTblBtn, importBtn}) {
            b->setEnabled(true);
            b->show();
        }
        SetSizeableStyle();
        FormResize();
        tblSB->SetPanelText(1, OpenedStatus(table, tbl.RecordCount(), tblChLB->count()));
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const platform::data::DataError*>(&e);
        Dialogs().Info(QStringLiteral("Chyba výběru!\n\r[") + (d ? d->message() : QString::fromLocal8Bit(e.what())) +
                       QLatin1Char(']'));
        tblSB->SetPanelText(1, QStringLiteral(" Tabulku se nepodařilo otevřít..."));
    }
    setWindowTitle(QLatin1Char('[') + wb.connLabel + QLatin1Char(']'));
    const bool open = tbl.Active();
    for (QWidget* w : std::initializer_list<QWidget*>{tFilterE, recTblBtn, importBtn, qtSelectBtn, qtUpdateBtn,
                                                      qtInsertBtn, qtDeleteBtn})
        w->setEnabled(open);
    // Enabled only for an open table whose command text is exactly "SONGBASE".
    songbaseMItem->setEnabled(open && tbl.CommandText() == QLatin1String("SONGBASE"));
}

// Stores the selected cell's field and text, puts the filter "field = 'text'" into tFilterE, and
// refreshes the position status, naming the table even when it is empty.
void TkskForm::tblGridCellClick(int column)
{
    TkskState& wb = Wb();
    // The whole name: a filter on a cut name would name a column that does not exist.
    wb.lastTblField = tblGrid->SelectedFieldName();
    wb.lastTblValue = tblGrid->SelectedFieldText();
    wb.lastGridValue = wb.lastTblValue;
    tFilterE->setText(CellFilterText(wb.lastTblField, wb.lastTblValue));
    // CellFilterText always returns non-empty text, so the filter button is enabled after every
    // cell click.
    tFilterBtn->setEnabled(!tFilterE->text().isEmpty());
    const platform::data::DataSet& tbl = dm_->ksxTbl;
    tblSB->SetPanelText(1, PositionStatus(tbl.CommandText(), tbl.RecNo(), tbl.RecordCount(), tbl.Filtered(), true));
}

void TkskForm::tblNvgClick(NavButton)
{
    const platform::data::DataSet& tbl = dm_->ksxTbl;
    // After a navigator move an empty table shows no table name, as withNameWhenEmpty is false.
    tblSB->SetPanelText(1, PositionStatus(tbl.CommandText(), tbl.RecNo(), tbl.RecordCount(), tbl.Filtered(), false));
}

void TkskForm::tblChLBClick()
{
    TkskState& wb = Wb();
    // The insert template needs at least one checked field.
    qtInsertBtn->setEnabled(AnyChecked(tblChLB));
    if (QListWidgetItem* item = tblChLB->currentItem())
        wb.lastItemName = item->text(); // kept whole, as the grid's field name
    // Without a current item lastItemName keeps its earlier value, so clipBtn stays enabled after
    // any earlier pick.
    clipBtn->setEnabled(!wb.lastItemName.isEmpty());
}

void TkskForm::tblChLBDblClick()
{
    if (tblChLB->count() == 0)
        return;
    // The first item decides: checked means all become unchecked, otherwise all become checked, so
    // a mixed list whose first item is unchecked ends all checked.
    const Qt::CheckState to = tblChLB->item(0)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    for (int i = 0; i < tblChLB->count(); ++i)
        tblChLB->item(i)->setCheckState(to);
    qtInsertBtn->setEnabled(AnyChecked(tblChLB));
}

// Copies lastItemName, which tblChLBClick stores and TblSelCoBSelect clears.
void TkskForm::clipBtnClick() { QApplication::clipboard()->setText(Wb().lastItemName); }

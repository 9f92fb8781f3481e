#pragma once
// The workbench with real database files: SQLite files and workbooks in a scratch folder,
// the caption changes recorded, and short ways to choose a kind, connect and open a table.
#include "kestrel/core/conn_strings.h"
#include "kestrel/core/radio_group.h"
#include "kestrel/core/status_panels.h"
#include "platform/data/connection.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/navigator.h"
#include "tests/kestrel_core/workbench_fixture.h"
#include "tests/support/scratch_dir.h"
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <xlsxwriter.h>

class TablesTest : public WorkbenchTest {
protected:
    void SetUp() override
    {
        WorkbenchTest::SetUp();
        QObject::connect(f, &QWidget::windowTitleChanged, [this](const QString& t) { captions << t; });
    }

    // A SQLite file made by the statements.
    QString MakeSqlite(const QString& name, const QStringList& statements)
    {
        const QString path = dir.file(name);
        platform::data::Connection c;
        c.SetConnectionString(SQLiteConnString(path));
        c.Open();
        for (const QString& s : statements)
            c.Execute(s);
        c.Close();
        return path;
    }
    // A workbook with a sheet "Data" (ID, NAME; two rows) and a defined name "Data" over it.
    QString MakeWorkbookFile(const QString& name)
    {
        const QString path = dir.file(name);
        lxw_workbook* wb = workbook_new(path.toUtf8().constData());
        lxw_worksheet* s = workbook_add_worksheet(wb, "Data");
        worksheet_write_string(s, 0, 0, "ID", nullptr);
        worksheet_write_string(s, 0, 1, "NAME", nullptr);
        worksheet_write_number(s, 1, 0, 1, nullptr);
        worksheet_write_string(s, 1, 1, "Alpha", nullptr);
        worksheet_write_number(s, 2, 0, 2, nullptr);
        worksheet_write_string(s, 2, 1, "Beta", nullptr);
        workbook_define_name(wb, "Data", "=Data!$A$1:$B$3");
        EXPECT_EQ(workbook_close(wb), LXW_NO_ERROR);
        return path;
    }
    void ChooseKind(int index)
    {
        f->dbaseRG->SetItemIndex(index);
        f->dbaseRGClick();
    }
    // The workbook kind, the file chosen in the dialog, the connect button pressed.
    void ConnectFile(const QString& path)
    {
        ChooseKind(2);
        dialogs().fileAnswers.enqueue(path);
        f->connectBtn->click();
    }
    void SelectTable(const QString& item)
    {
        const int i = f->TblSelCoB->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << item.toStdString();
        f->TblSelCoB->setCurrentIndex(i);
        emit f->TblSelCoB->activated(i);
    }
    QStringList ComboItems() const
    {
        QStringList out;
        for (int i = 0; i < f->TblSelCoB->count(); ++i)
            out << f->TblSelCoB->itemText(i);
        return out;
    }
    QString Status() const { return f->tblSB->PanelText(1); }
    platform::data::DataSet& Tbl() { return DM->ksxTbl; }

    ScratchDir dir;
    QStringList captions;
};

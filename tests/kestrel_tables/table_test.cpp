// The table list and direct table access: combo items and drop-down height, opening a table,
// cell, navigator and field-list clicks, the clipboard, the SongBase menu rule.
#include "kestrel/core/workbench_state.h"
#include "kestrel/query/query_view.h"
#include "kestrel/tables/table_texts.h"
#include "tables_fixture.h"
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>

using platform::ui::NavButton;

// TableComboItems brackets the names that contain "$" only when its flag is set; the drop-down
// shows the item count plus one lines, capped at 42, so 40 gives 41 and 100 gives 42.
TEST(TableTexts, ItemsLinesFilterAndPositions)
{
    EXPECT_EQ(TableComboItems({"Data", "Data$", "A$b"}, true), (QStringList{"Data", "[Data$]", "[A$b]"}));
    EXPECT_EQ(TableComboItems({"Data", "Data$"}, false), (QStringList{"Data", "Data$"}));
    for (auto [items, lines] : {std::pair{0, 1}, {3, 4}, {40, 41}, {41, 42}, {42, 42}, {100, 42}})
        EXPECT_EQ(TableDropDownLines(items), lines) << items;
    EXPECT_EQ(CellFilterText("NAZEV", "O'Neil"), QStringLiteral("NAZEV = 'O''Neil'"));
    // Each quote is doubled: the two quotes become four, and with the enclosing quotes that makes
    // six.
    EXPECT_EQ(CellFilterText("N", "''"), QStringLiteral("N = ''''''"));
    EXPECT_EQ(PositionStatus("T", 3, 10, false, true), QStringLiteral(" T * 3. záznam z 10 dostupných"));
    EXPECT_EQ(PositionStatus("T", 1, 2, true, false), QStringLiteral(" T * 1. záznam z 2 dostupných [filtered]"));
    // With zero records the name is shown only when the last flag is true.
    EXPECT_EQ(PositionStatus("T", 0, 0, false, true), QStringLiteral(" T (žádné záznamy)"));
    EXPECT_EQ(PositionStatus("T", 0, 0, false, false), QStringLiteral(" (žádné záznamy)"));
    EXPECT_EQ(OpenedStatus("T", 5, 2), QStringLiteral(" T * záznamů: 5, položek: 2"));
    EXPECT_EQ(ListedStatus(7), QStringLiteral(" NEČINNÝ [7]"));
}

TEST_F(TablesTest, DropDownHeightFollowsTheNumberOfTables)
{
    ShowMain();
    // The maxVisibleItems values follow TableDropDownLines: 3 tables give 4 lines, 41 give 42, and
    // 100 are capped at 42.
    for (int n : {3, 41, 100}) {
        QStringList make;
        for (int i = 0; i < n; ++i)
            make << QStringLiteral("CREATE TABLE t%1 (X INTEGER)").arg(i);
        // A separate file per count keeps the table lists apart.
        ConnectFile(MakeSqlite(QStringLiteral("n%1.sqlite").arg(n), make));
        EXPECT_EQ(f->TblSelCoB->count(), n);
        EXPECT_EQ(f->TblSelCoB->maxVisibleItems(), n > 41 ? 42 : n + 1) << n;
        EXPECT_EQ(Status(), QStringLiteral(" NEČINNÝ [%1]").arg(n));
    }
}

TEST_F(TablesTest, OpeningATableFillsTheAreaAndAFailedOneDisablesIt)
{
    const QString path = MakeSqlite("o.sqlite", {"CREATE TABLE goods (ID INTEGER PRIMARY KEY, NAME TEXT, PRICE REAL)",
                                                 "INSERT INTO goods VALUES (1, 'a', 1.5), (2, 'b', 2), (3, 'c', 3)",
                                                 "CREATE TABLE doomed (X INTEGER)"});
    ShowMain();
    ConnectFile(path);
    // The window cannot be resized until a table is opened.
    EXPECT_FALSE(f->IsSizeable());
    // The marker text proves that opening a table clears panel 0.
    f->tblSB->SetPanelText(0, "sum");
    SelectTable("goods");
    EXPECT_TRUE(Tbl().Active());
    EXPECT_TRUE(Wb().tableSelected);
    EXPECT_EQ(Status(), QStringLiteral(" goods * záznamů: 3, položek: 3"));
    EXPECT_EQ(f->tblSB->PanelText(0), QString());
    ASSERT_EQ(f->tblChLB->count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f->tblChLB->item(i)->text(), (QStringList{"ID", "NAME", "PRICE"})[i]);
        EXPECT_EQ(f->tblChLB->item(i)->checkState(), Qt::Unchecked);
    }
    EXPECT_TRUE(f->IsSizeable());
    EXPECT_FALSE(f->AutoSizeOn());
    // An opened table makes the window sizeable, turns auto-size off and sets the client width to
    // 894.
    EXPECT_EQ(f->ClientWidth(), 894);
    for (QWidget* w : std::initializer_list<QWidget*>{f->tFilterE, f->recTblBtn, f->importBtn, f->qtSelectBtn,
                                                      f->qtUpdateBtn, f->qtInsertBtn, f->qtDeleteBtn})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    // Go, save-history and the filter button stay disabled right after the open.
    EXPECT_FALSE(f->qGoBtn->isEnabled());
    EXPECT_FALSE(f->saveHistBtn->isEnabled());
    EXPECT_FALSE(f->tFilterBtn->isEnabled());
    EXPECT_EQ(f->tblGrid->model()->rowCount(), 3);

    // A table gone since the list was read.
    platform::data::Connection other;
    other.SetConnectionString(SQLiteConnString(path));
    other.Open();
    other.Execute("DROP TABLE doomed");
    other.Close();
    SelectTable("doomed");
    const QStringList infos = dialogs().texts("info");
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].startsWith(QStringLiteral("Chyba výběru!\n\r["))) << infos[0].toStdString();
    EXPECT_TRUE(infos[0].endsWith("]"));
    EXPECT_EQ(Status(), QStringLiteral(" Tabulku se nepodařilo otevřít..."));
    EXPECT_FALSE(Tbl().Active());
    // The failed open disables the table controls, but the title keeps its bracketed connection
    // label.
    EXPECT_TRUE(f->windowTitle().startsWith("["));
    for (QWidget* w : std::initializer_list<QWidget*>{f->tFilterE, f->recTblBtn, f->importBtn, f->qtSelectBtn,
                                                      f->qtUpdateBtn, f->qtInsertBtn, f->qtDeleteBtn})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(TablesTest, CellClicksCaptureTheWholeFieldAndQuoteTheValue)
{
    // The ASSERT guards the literal's length, so the field name really is 40 characters.
    const QString longName = QStringLiteral("A_FIELD_NAME_OF_FORTY_CHARACTERS_LENGTH_").left(40);
    ASSERT_EQ(longName.size(), 40);
    ShowMain();
    ConnectFile(MakeSqlite("c.sqlite", {QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, NAZEV TEXT, %1 TEXT)").arg(longName),
                                        "INSERT INTO t VALUES (1, 'Ann', 'x'), (2, 'O''Neil', 'y')"}));
    SelectTable("t");
    // Row 1, column 1 is NAZEV of the second record, and its quote is doubled in the filter.
    f->tblGrid->ClickCell(1, 1);
    EXPECT_EQ(f->tFilterE->text(), QStringLiteral("NAZEV = 'O''Neil'"));
    EXPECT_TRUE(f->tFilterBtn->isEnabled());
    EXPECT_EQ(Wb().lastTblField, "NAZEV");
    EXPECT_EQ(Wb().lastTblValue, "O'Neil");
    EXPECT_EQ(Wb().lastGridValue, "O'Neil");
    EXPECT_EQ(Status(), QStringLiteral(" t * 2. záznam z 2 dostupných"));
    // A 40-character name stays whole, so the filter names a real column and applies.
    f->tblGrid->ClickCell(0, 2);
    EXPECT_EQ(Wb().lastTblField, longName);
    EXPECT_EQ(f->tFilterE->text(), longName + " = 'x'");
    // Applying the filter text yields one record, which shows that the captured name is the real
    // column.
    Tbl().SetFilter(f->tFilterE->text());
    Tbl().SetFiltered(true);
    EXPECT_EQ(Tbl().RecordCount(), 1);
    // The click after filtering reports the position with [filtered].
    f->tblGrid->ClickCell(0, 0);
    EXPECT_EQ(Status(), QStringLiteral(" t * 1. záznam z 1 dostupných [filtered]"));
    // The field list keeps it whole too, and so does the clipboard copy.
    f->tblChLB->setCurrentRow(2);
    emit f->tblChLB->itemClicked(f->tblChLB->item(2));
    EXPECT_EQ(Wb().lastItemName, longName);
    EXPECT_TRUE(f->clipBtn->isEnabled());
    f->clipBtn->click();
    EXPECT_EQ(QApplication::clipboard()->text(), longName);
}

TEST_F(TablesTest, NavigatorClicksWritePositionsAndEmptyTablesSayNoRecords)
{
    ShowMain();
    ConnectFile(MakeSqlite("n.sqlite", {"CREATE TABLE full_t (ID INTEGER PRIMARY KEY, V TEXT)",
                                        "INSERT INTO full_t VALUES (1, 'a'), (2, 'b'), (3, 'c')",
                                        "CREATE TABLE none_t (ID INTEGER PRIMARY KEY)"}));
    SelectTable("full_t");
    // Cancel is visible on the navigator and Refresh is hidden.
    EXPECT_TRUE(f->tblNvg->IsButtonVisible(NavButton::Cancel));
    EXPECT_FALSE(f->tblNvg->IsButtonVisible(NavButton::Refresh));
    EXPECT_EQ(f->tblNvg->Hint(NavButton::First), QStringLiteral("první záznam"));
    ASSERT_TRUE(f->tblNvg->Press(NavButton::Last));
    EXPECT_EQ(Status(), QStringLiteral(" full_t * 3. záznam z 3 dostupných"));
    // Prior leaves record 2 current, so the edit below changes the row with ID 2.
    ASSERT_TRUE(f->tblNvg->Press(NavButton::Prior));
    EXPECT_EQ(Status(), QStringLiteral(" full_t * 2. záznam z 3 dostupných"));
    // Editing through the navigator posts to the database.
    ASSERT_TRUE(f->tblNvg->Press(NavButton::Edit));
    Tbl().SetValue("V", "changed");
    ASSERT_TRUE(f->tblNvg->Press(NavButton::Post));
    // A separate connection reads the row back, so the value must have been posted to the file.
    platform::data::Connection check;
    check.SetConnectionString(DM->kskConnect.ConnectionString());
    check.Open();
    platform::data::DataSet q(&check);
    q.SetSql({"SELECT V FROM full_t WHERE ID = 2"});
    q.Open();
    EXPECT_EQ(q.Text(0), "changed");
    q.Close();
    check.Close();

    SelectTable("none_t");
    // Insert then Cancel on an empty table leaves the nameless no-records status.
    ASSERT_TRUE(f->tblNvg->Press(NavButton::Insert));
    ASSERT_TRUE(f->tblNvg->Press(NavButton::Cancel));
    EXPECT_EQ(Status(), QStringLiteral(" (žádné záznamy)"));
}

TEST_F(TablesTest, FieldListClicksAndDoubleClicks)
{
    ShowMain();
    ConnectFile(MakeSqlite("f.sqlite", {"CREATE TABLE t (A INTEGER, B TEXT, C TEXT)"}));
    SelectTable("t");
    EXPECT_FALSE(AnyChecked(f->tblChLB));
    // Checking an item and clicking it enables the INSERT template and records the item name.
    f->tblChLB->item(1)->setCheckState(Qt::Checked);
    f->tblChLB->setCurrentRow(1);
    emit f->tblChLB->itemClicked(f->tblChLB->item(1));
    EXPECT_TRUE(AnyChecked(f->tblChLB));
    EXPECT_TRUE(f->qtInsertBtn->isEnabled());
    EXPECT_EQ(Wb().lastItemName, "B");
    // First item unchecked: a double click checks all.
    emit f->tblChLB->itemDoubleClicked(f->tblChLB->item(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->tblChLB->item(i)->checkState(), Qt::Checked);
    EXPECT_TRUE(f->qtInsertBtn->isEnabled());
    // First item checked: a double click unchecks all and disables the INSERT template.
    emit f->tblChLB->itemDoubleClicked(f->tblChLB->item(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f->tblChLB->item(i)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(f->qtInsertBtn->isEnabled());
    // An empty list: nothing happens.
    f->tblChLB->clear();
    // The button is enabled by hand so that the check below shows the handler leaves it alone on
    // an empty list.
    f->qtInsertBtn->setEnabled(true);
    f->tblChLBDblClick();
    EXPECT_TRUE(f->qtInsertBtn->isEnabled());
    EXPECT_FALSE(AnyChecked(f->tblChLB));
}

TEST_F(TablesTest, SongBaseMenuNeedsTheExactName)
{
    ShowMain();
    // The menu is enabled only for the exact upper-case name; case variants leave it disabled.
    for (auto [name, enabled] : {std::pair{QStringLiteral("SONGBASE"), true}, {QStringLiteral("songbase"), false},
                                 {QStringLiteral("SongBase"), false}}) {
        // The suffix gives each name its own file.
        ConnectFile(MakeSqlite(name + QStringLiteral("_%1.sqlite").arg(int(enabled)),
                               {QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(name)}));
        SelectTable(name);
        EXPECT_EQ(f->songbaseMItem->isEnabled(), enabled) << name.toStdString();
    }
}

// The data grid and the navigator drive the data set's cursor (offscreen platform).
#include "platform/data/connection.h"
#include "platform/data/data_error.h"
#include "platform/data/data_set.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_model.h"
#include "platform/ui/navigator.h"
#include "platform/ui/scripted_dialogs.h"
#include "tests/support/scratch_dir.h"
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

using namespace platform::data;
using namespace platform::ui;

namespace {

// Each test gets a fresh four-row T table in a scratch database and a data set open on it.
// Scripted dialogs are installed, and both the grid and the navigator are bound to that same data
// set. The grid is shown so that its current index follows the cursor.
class GridNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn.SetConnectionString("Provider=SQLite;Data Source=" + scratch.file("ui.db"));
        conn.Open();
        conn.Execute("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAZEV TEXT NOT NULL, CENA REAL)");
        conn.Execute("INSERT INTO T VALUES (1,'jedna',1.5),(2,'dva',2),(3,'tři',NULL),(4,'čtyři',4)");
        ds = std::make_unique<DataSet>(&conn);
        ds->SetTableName("T");
        ds->Open();
        // Dialogs go to ScriptedDialogs, which records the texts shown under a kind such as
        // "error" or "login" and answers confirms and logins from queues. TearDown uninstalls it.
        dialogs = std::make_shared<ScriptedDialogs>();
        SetDialogs(dialogs);
        grid.SetDataSet(ds.get());
        nav.SetDataSet(ds.get());
        grid.resize(400, 200);
        grid.show();
    }
    void TearDown() override { SetDialogs(nullptr); }

    // Grid rows count from 0 while RecNo counts from 1, so RecNo 2 is grid row 1.
    int gridRow() const { return grid.currentIndex().row(); }

    // Members are destroyed in reverse order, so the grid and the navigator go before the data set
    // they point at, and the data set goes before the connection.
    ScratchDir scratch;
    Connection conn;
    std::unique_ptr<DataSet> ds;
    std::shared_ptr<ScriptedDialogs> dialogs;
    DataGrid grid;
    Navigator nav;
};

} // namespace

TEST_F(GridNavigatorTest, NavigatorMovesTheCursorAndTheGridFollows)
{
    QList<NavButton> heard;
    // The handler hears only presses that took effect; the refused Next below is not in the list.
    nav.SetClickHandler([&](NavButton b) { heard << b; });
    EXPECT_FALSE(nav.IsButtonEnabled(NavButton::First)) << "already on the first record";
    EXPECT_FALSE(nav.IsButtonEnabled(NavButton::Post));

    EXPECT_TRUE(nav.Press(NavButton::Next));
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(gridRow(), 1);
    EXPECT_TRUE(nav.Press(NavButton::Last));
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(gridRow(), 3);
    EXPECT_FALSE(nav.IsButtonEnabled(NavButton::Next));
    EXPECT_FALSE(nav.Press(NavButton::Next)) << "a disabled button does nothing";
    EXPECT_TRUE(nav.Press(NavButton::Prior));
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_TRUE(nav.Press(NavButton::First));
    EXPECT_EQ(gridRow(), 0);
    EXPECT_EQ(heard, (QList<NavButton>{NavButton::Next, NavButton::Last, NavButton::Prior, NavButton::First}));

    // The data set moved by code: the grid follows too.
    ds->Locate("NAZEV", "tři");
    EXPECT_EQ(gridRow(), 2);
}

TEST_F(GridNavigatorTest, InsertPostCancelAndRefusedPost)
{
    QList<NavButton> heard;
    nav.SetClickHandler([&](NavButton b) { heard << b; });
    EXPECT_TRUE(nav.Press(NavButton::Insert));
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    // The unposted insert row already counts in the model, giving 4 + 1 = 5 rows.
    EXPECT_EQ(grid.model()->rowCount(), 5) << "the new record shows as a row";
    EXPECT_TRUE(nav.IsButtonEnabled(NavButton::Post));
    EXPECT_FALSE(nav.IsButtonEnabled(NavButton::Next));

    // NAZEV is required: the post is refused, the error goes to the error box, the click
    // handler is not called and the record stays in insert state.
    ds->SetValue("ID", 9);
    // A refused Post makes Press return false and records one error text, and the handler is not
    // called.
    EXPECT_FALSE(nav.Press(NavButton::Post));
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    ASSERT_EQ(dialogs->texts("error").size(), 1);
    EXPECT_TRUE(dialogs->texts("error")[0].contains("NOT NULL"));
    EXPECT_EQ(heard, QList<NavButton>{NavButton::Insert});

    ds->SetValue("NAZEV", "devět");
    EXPECT_TRUE(nav.Press(NavButton::Post));
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.model()->index(gridRow(), 1).data().toString(), "devět");

    EXPECT_TRUE(nav.Press(NavButton::Insert));
    EXPECT_TRUE(nav.Press(NavButton::Cancel));
    EXPECT_EQ(grid.model()->rowCount(), 5);

    // Delete asks first; No keeps the record.
    dialogs->confirmAnswers << false << true;
    EXPECT_TRUE(nav.Press(NavButton::Delete));
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_TRUE(nav.Press(NavButton::Delete));
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(grid.model()->rowCount(), 4);
}

TEST_F(GridNavigatorTest, VisibleButtonsAndHints)
{
    nav.SetVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last, NavButton::Edit,
                           NavButton::Post, NavButton::Cancel});
    EXPECT_TRUE(nav.IsButtonVisible(NavButton::Edit));
    EXPECT_FALSE(nav.IsButtonVisible(NavButton::Insert));
    EXPECT_FALSE(nav.IsButtonVisible(NavButton::Refresh));
    EXPECT_EQ(nav.Hint(NavButton::Next), "Next record");
    nav.SetHints(Navigator::DesignedHints());
    // NavButton(0) to NavButton(8) pair with these nine hints in the array's order.
    const char* designed[] = {"první záznam", "předchozí záznam", "následující záznam", "poslední záznam", "vložit záznam",
                              "smazat záznam", "upravit záznam", "potvrdit edici", "zrušit edici"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(nav.Hint(NavButton(i)), QString::fromUtf8(designed[i]));
}

TEST_F(GridNavigatorTest, CellAndTitleClicksAndTheSelectedField)
{
    QList<int> cells, titles;
    QObject::connect(&grid, &DataGrid::cellClicked, [&](int c) { cells << c; });
    QObject::connect(&grid, &DataGrid::titleClicked, [&](int c) { titles << c; });
    // ClickCell takes a row and a column: row 2 moves to RecNo 3, and cellClicked carries the
    // column.
    grid.ClickCell(2, 1);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(grid.SelectedFieldName(), "NAZEV");
    EXPECT_EQ(grid.SelectedFieldText(), "tři");
    grid.ClickCell(2, 2);
    EXPECT_EQ(grid.SelectedFieldText(), "") << "Null shows as an empty text";
    EXPECT_EQ(cells, (QList<int>{1, 2}));
    grid.ClickTitle(2);
    EXPECT_EQ(titles, QList<int>{2});

    // A filter or sort redraws the rows.
    ds->SetFilter("CENA > 1.5");
    ds->SetFiltered(true);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "dva");
    ds->SetFiltered(false);
    ds->SetSort("ID DESC");
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), "čtyři");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "NAZEV");
    // Closing the data set empties the model and clears the selected field.
    ds->Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.SelectedFieldName(), "");
}

TEST_F(GridNavigatorTest, EditingThroughTheGridAndTheReadOnlySwitch)
{
    QAbstractItemModel* m = grid.model();
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    // Editing a cell moves the cursor to that row and puts the data set into Edit.
    EXPECT_TRUE(m->setData(m->index(1, 1), "DVA", Qt::EditRole));
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(m->index(1, 1).data().toString(), "DVA");
    // Moving to another row posts the edit.
    grid.ClickCell(0, 0);
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    DataSet check(&conn);
    check.AddSql("SELECT NAZEV FROM T WHERE ID = 2");
    check.Open();
    EXPECT_EQ(check.Value(0).toString(), "DVA");

    // A value the field cannot take: the error box, nothing changes.
    EXPECT_FALSE(m->setData(m->index(0, 2), "abc", Qt::EditRole));
    EXPECT_FALSE(dialogs->texts("error").isEmpty());
    ds->Cancel();

    grid.SetReadOnly(true);
    EXPECT_TRUE(grid.ReadOnly());
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->setData(m->index(0, 1), "x", Qt::EditRole));
    EXPECT_EQ(ds->State(), DataSetState::Browse);
}

TEST_F(GridNavigatorTest, LoginDialogAnswersTheConnectionsPrompt)
{
    // The connection's login prompt goes to the scripted dialogs. The first prompt is cancelled
    // and Open throws; the second is answered and the connection opens, leaving two login texts
    // recorded. SetLoginHandler({}) removes the handler at the end.
    InstallLoginDialog();
    Connection c;
    c.SetConnectionString("Provider=SQLite;Data Source=" + scratch.file("ui.db"));
    c.SetLoginPrompt(true);
    dialogs->loginCancels = 1;
    EXPECT_THROW(c.Open(), DataError);
    dialogs->loginAnswers.enqueue(LoginRequest{"user", "pw"});
    c.Open();
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(dialogs->texts("login").size(), 2);
    SetLoginHandler({});
}

// Connecting and disconnecting: every connect path with its label and captions, cancel, the
// ODS refusal, failed opens, presets, refreshing the connection and the table.
#include "kestrel/core/mysql_dialog.h"
#include "kestrel/core/sql_dialog.h"
#include "kestrel/core/workbench_state.h"
#include "tables_fixture.h"
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace {

// There are two tables, people with two rows and empty_t with none; the table lists in these tests
// expect them in this order.
const QStringList kDemo{
    "CREATE TABLE people (ID INTEGER PRIMARY KEY, NAME TEXT)",
    "INSERT INTO people VALUES (1, 'Ann'), (2, 'Bob')",
    "CREATE TABLE empty_t (ID INTEGER PRIMARY KEY, NOTE TEXT)",
};

} // namespace

// The scratch folder stands in for drive D, so the label can be checked exactly; the variable is
// unset right after the connect, so it affects only this one connect.
TEST_F(TablesTest, FileConnectShowsTheListThenTheBracketedLabel)
{
    // Drive D is the scratch folder: the label shows D:, two backslashes, two dots, one backslash.
    qputenv("KS_DRIVE_D", dir.path().toUtf8());
    const QString path = MakeSqlite("demo.sqlite", kDemo);
    ShowMain();
    // The captions are cleared after the window is shown, so only those from the connect and the
    // table selection are recorded.
    captions.clear();
    ConnectFile(path);
    qunsetenv("KS_DRIVE_D");
    EXPECT_TRUE(DM->kskConnect.Connected());
    // Exactly one file request is made, and it carries the XLS title and filter index 1 even
    // though a SQLite file is chosen through it.
    EXPECT_EQ(dialogs().fileSpecs.size(), 1);
    EXPECT_EQ(dialogs().fileSpecs[0].title, QStringLiteral("vyber soubor sešitu MS Excel (XLS):"));
    EXPECT_EQ(dialogs().fileSpecs[0].filterIndex, 1);
    EXPECT_TRUE(dialogs().fileSpecs[0].filter.startsWith("MS Excel worksheet file (*.xls)|*.xls;*.xlsx|"));
    EXPECT_EQ(Wb().connLabel, QStringLiteral("D:\\\\..\\DEMO.SQLITE"));
    EXPECT_EQ(ComboItems(), (QStringList{"people", "empty_t"}));
    // After a connect no table is selected: the placeholder shows, and the status holds the table
    // count of 2.
    EXPECT_EQ(f->TblSelCoB->currentIndex(), -1);
    EXPECT_EQ(f->TblSelCoB->placeholderText(), QStringLiteral("<vyber tabulku>"));
    EXPECT_EQ(Status(), QStringLiteral(" NEČINNÝ [2]"));
    EXPECT_FALSE(f->TblSelCoB->isHidden());
    EXPECT_FALSE(f->tblGB->isHidden());
    EXPECT_TRUE(f->refreshBtn->isEnabled());
    EXPECT_FALSE(f->ggImgC->isHidden());
    EXPECT_TRUE(f->ggImgBW->isHidden());
    // Every table and query control stays disabled until a table is opened.
    for (QWidget* w : std::initializer_list<QWidget*>{f->recTblBtn, f->importBtn, f->clipBtn, f->tFilterE,
                                                      f->tFilterBtn, f->tSearchBtn, f->sSearchBtn, f->qtSelectBtn,
                                                      f->qtUpdateBtn, f->qtInsertBtn, f->qtDeleteBtn, f->qGoBtn,
                                                      f->saveHistBtn})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    SelectTable("people");
    // The captions go from OFF to OK... on connect, then to the bracketed label once a table is
    // selected.
    EXPECT_EQ(captions, (QStringList{"OFF", "OK...", "[D:\\\\..\\DEMO.SQLITE]"}));
}

// The modal hook stands in for running each dialog; it fills in the dialog fields and points the
// connection string at a real SQLite file, so the SQL Server path really connects.
TEST_F(TablesTest, DialogConnectsSetTheirLabels)
{
    const QString path = MakeSqlite("d.sqlite", kDemo);
    ShowMain();
    // The SQL Server dialog confirmed: its string and login prompt are used, the label is DS-CT.
    SetModalHook([&](QDialog& d) {
        modals << d.objectName();
        ksxSQLdlg->DSEdit->setText("srv");
        ksxSQLdlg->CTEdit->setText("Shop");
        Wb().sqlConnString = SQLiteConnString(path);
        Wb().sqlLoginPrompt = false;
        return int(QDialog::Accepted);
    });
    // Kind 0 brings up ksxSQLdlg; the label SRV-SHOP is the server and catalog edits, upper-cased
    // and joined by a hyphen.
    ChooseKind(0);
    captions.clear();
    f->connectBtn->click();
    EXPECT_EQ(modals, QStringList{"ksxSQLdlg"});
    EXPECT_EQ(DM->kskConnect.ConnectionString(), SQLiteConnString(path));
    EXPECT_EQ(Wb().connLabel, "SRV-SHOP");
    // This path gives only OK..., with no OFF caption before it.
    EXPECT_EQ(captions, QStringList{"OK..."});

    // The dialog cancelled: no kind, the connect button disabled, caption "KSK".
    SetModalHook([&](QDialog&) { return int(QDialog::Rejected); });
    ChooseKind(1);
    f->connectBtn->click();
    EXPECT_EQ(f->dbaseRG->ItemIndex(), -1);
    EXPECT_FALSE(f->connectBtn->isEnabled());
    EXPECT_FALSE(DM->kskConnect.Connected());
    EXPECT_EQ(DM->kskConnect.ConnectionString(), QString());
    EXPECT_TRUE(Wb().connLabel.isEmpty());
    EXPECT_EQ(f->windowTitle(), "KSK");
    EXPECT_TRUE(f->tblGB->isHidden());
    EXPECT_TRUE(f->queryGB->isHidden());
}

// Kinds 2 and 3 with an empty file answer are cancelled file dialogs; an .ods file under kind 3 is
// refused with an info message; each case ends with no kind chosen.
TEST_F(TablesTest, CancelAndOdsRefusalEndWithNoKind)
{
    ShowMain();
    struct Case {
        int kind;
        QString answer;
        QStringList infos;
    } cases[] = {
        {2, "", {}},
        {3, "", {}},
        {3, dir.file("sheet.ods"), {QStringLiteral("tato verze KSK nepodporuje práci s ODS soubory... sorry")}},
    };
    for (const Case& c : cases) {
        dialogs().shown.clear();
        dialogs().fileSpecs.clear();
        ChooseKind(c.kind);
        // Choosing a kind enables the connect button.
        EXPECT_TRUE(f->connectBtn->isEnabled());
        // The queued answer is taken by the next file dialog, and an empty answer means cancel.
        dialogs().fileAnswers.enqueue(c.answer);
        f->connectBtn->click();
        EXPECT_EQ(dialogs().texts("info"), c.infos);
        // Only the ODS kind's request is checked: its title and filter index 4.
        if (c.kind == 3) {
            EXPECT_EQ(dialogs().fileSpecs[0].title, QStringLiteral("vyber soubor sešitu OpenCalc (ODS):"));
            EXPECT_EQ(dialogs().fileSpecs[0].filterIndex, 4);
        }
        EXPECT_EQ(f->dbaseRG->ItemIndex(), -1);
        EXPECT_FALSE(f->connectBtn->isEnabled());
        // After a cancel or a refusal the connect button stays visible but disabled.
        EXPECT_FALSE(f->connectBtn->isHidden());
        EXPECT_EQ(f->windowTitle(), "KSK");
        EXPECT_TRUE(Wb().connLabel.isEmpty());
        EXPECT_FALSE(DM->kskConnect.Connected());
    }
}

// The path lies in a folder that does not exist, so the open fails; the info message wraps the
// database's non-empty text in brackets, and kind 2 stays chosen.
TEST_F(TablesTest, FailedOpenReportsAndStaysInKindChosen)
{
    ShowMain();
    ConnectFile(dir.file("missing/none.xls"));
    const QStringList infos = dialogs().texts("info");
    ASSERT_EQ(infos.size(), 1);
    EXPECT_TRUE(infos[0].startsWith(QStringLiteral("chyba připojení:\n\r["))) << infos[0].toStdString();
    EXPECT_TRUE(infos[0].endsWith("]"));
    EXPECT_GT(infos[0].size(), QStringLiteral("chyba připojení:\n\r[]").size());
    EXPECT_FALSE(DM->kskConnect.Connected());
    EXPECT_EQ(f->windowTitle(), "OFF");
    EXPECT_EQ(Status(), QStringLiteral(" NEČINNÝ"));
    // These buttons remain visible but disabled after the failed open.
    for (QPushButton* b : {f->refreshBtn, f->recTblBtn, f->importBtn}) {
        EXPECT_FALSE(b->isHidden());
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_TRUE(f->TblSelCoB->isHidden());
    EXPECT_TRUE(f->tblGB->isHidden());
    EXPECT_EQ(f->dbaseRG->ItemIndex(), 2);
}

// The preset label is the preset name upper-cased, and a preset connect starts with a wait...
// caption.
TEST_F(TablesTest, PresetConnectsThroughWaitAndAFailedPresetDisconnects)
{
    TkskPresetRec good;
    good.presetName = "Demo base";
    good.presetType = kctSQLite;
    good.presetFilename = MakeSqlite("p.sqlite", kDemo);
    // bad is copied from good, so only the name and the file differ.
    TkskPresetRec bad = good;
    bad.presetName = "Lost";
    bad.presetFilename = dir.file("gone.sqlite");
    Wb().presetList = {good, bad};
    ShowMain();
    ASSERT_EQ(f->presetCoB->count(), 2);
    captions.clear();
    f->presetCoB->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to act as a user
    // pick.
    emit f->presetCoB->activated(0);
    EXPECT_TRUE(DM->kskConnect.Connected());
    EXPECT_EQ(Wb().connLabel, "DEMO BASE");
    EXPECT_EQ(ComboItems(), (QStringList{"people", "empty_t"}));
    SelectTable("people");
    EXPECT_EQ(captions, (QStringList{"wait...", "OK...", "[DEMO BASE]"}));

    // Back to the disconnected state, then the preset whose file is gone.
    ChooseKind(4);
    ASSERT_TRUE(f->presetCoB->isEnabled());
    f->presetCoB->setCurrentIndex(1);
    emit f->presetCoB->activated(1);
    // A failed preset names itself in the message, and kind 4 stays chosen with connect disabled.
    EXPECT_EQ(dialogs().texts("info"), QStringList{QStringLiteral("Lost: připojení neúspěšné!")});
    EXPECT_FALSE(DM->kskConnect.Connected());
    EXPECT_EQ(f->dbaseRG->ItemIndex(), 4);
    EXPECT_EQ(f->windowTitle(), "OFF");
    EXPECT_FALSE(f->connectBtn->isEnabled());
    EXPECT_TRUE(f->tblGB->isHidden());
    EXPECT_FALSE(Tbl().Active());
}

TEST_F(TablesTest, ClickingTheConnectedKindKeepsEverything)
{
    ShowMain();
    ConnectFile(MakeSqlite("k.sqlite", kDemo));
    SelectTable("people");
    const QString title = f->windowTitle();
    // ConnectFile connects through kind 2, so clicking kind 2 again is the connected kind and must
    // change nothing.
    emit f->dbaseRG->clicked(2);
    EXPECT_TRUE(Tbl().Active());
    EXPECT_EQ(f->windowTitle(), title);
    EXPECT_FALSE(f->tblGB->isHidden());
    // Another kind closes the table and hides the area; the connection stays open.
    ChooseKind(1);
    EXPECT_FALSE(Tbl().Active());
    EXPECT_TRUE(f->tblGB->isHidden());
    EXPECT_EQ(f->windowTitle(), "OFF");
    EXPECT_TRUE(DM->kskConnect.Connected());
    // The next connect command closes it.
    f->connectBtn->click();
    EXPECT_FALSE(DM->kskConnect.Connected());
}

// A second connection adds a table behind the app's back, and a refresh must list it, last in the
// list, with the new count.
TEST_F(TablesTest, RefreshingTheConnectionReloadsTheList)
{
    const QString path = MakeSqlite("r.sqlite", kDemo);
    ShowMain();
    ConnectFile(path);
    SelectTable("people");
    f->tFilterE->setText("NAME = 'Ann'");
    platform::data::Connection other;
    other.SetConnectionString(SQLiteConnString(path));
    other.Open();
    other.Execute("CREATE TABLE added (X INTEGER)");
    other.Close();
    f->refreshBtn->click();
    EXPECT_TRUE(DM->kskConnect.Connected());
    EXPECT_EQ(ComboItems(), (QStringList{"people", "empty_t", "added"}));
    EXPECT_EQ(Status(), QStringLiteral(" NEČINNÝ [3]"));
    // The refresh clears the filter edit, closes the table, and keeps both data sets bound to
    // kskConnect.
    EXPECT_TRUE(f->tFilterE->text().isEmpty());
    EXPECT_FALSE(Tbl().Active());
    EXPECT_EQ(Tbl().connection(), &DM->kskConnect);
    EXPECT_EQ(f->ksxQuery.connection(), &DM->kskConnect);
    EXPECT_FALSE(f->recTblBtn->isEnabled());
    EXPECT_EQ(f->tblChLB->count(), 0);
}

// A workbook lists the sheet both bracketed and plain; the table refresh reopens the bracketed
// item and keeps the filter edit and the title.
TEST_F(TablesTest, RefreshingTheTableFindsItAgainOrAsksForIt)
{
    ShowMain();
    // A workbook sheet: the bracketed item is found again and reopened.
    ConnectFile(MakeWorkbookFile("book.xlsx"));
    EXPECT_EQ(ComboItems(), (QStringList{"[Data$]", "Data"}));
    SelectTable("[Data$]");
    ASSERT_TRUE(Tbl().Active());
    f->tFilterE->setText("kept");
    const QString title = f->windowTitle();
    f->recTblBtn->click();
    EXPECT_TRUE(Tbl().Active());
    EXPECT_EQ(f->TblSelCoB->currentText(), "[Data$]");
    EXPECT_EQ(Tbl().CommandText(), "[Data$]");
    EXPECT_EQ(f->tblChLB->count(), 2);
    // The reopened sheet holds two records and sits on the first.
    EXPECT_EQ(Status(), QStringLiteral(" [Data$] * 1. záznam z 2 dostupných"));
    EXPECT_EQ(f->tFilterE->text(), "kept"); // a table refresh keeps the filter edit
    EXPECT_EQ(f->windowTitle(), title);
    EXPECT_TRUE(f->importBtn->isEnabled());

    // A SQLite table dropped meanwhile: "name?", no selection, the import button disabled.
    const QString path = MakeSqlite("g.sqlite", kDemo);
    ConnectFile(path);
    SelectTable("empty_t");
    f->recTblBtn->click();
    // While empty_t still exists, the refresh shows the no-records status.
    EXPECT_EQ(Status(), QStringLiteral(" empty_t (žádné záznamy)"));
    platform::data::Connection other;
    other.SetConnectionString(SQLiteConnString(path));
    other.Open();
    other.Execute("DROP TABLE empty_t");
    other.Close();
    dialogs().shown.clear();
    f->recTblBtn->click();
    EXPECT_EQ(dialogs().texts("info"), QStringList{"empty_t?"});
    EXPECT_EQ(f->TblSelCoB->currentIndex(), -1);
    EXPECT_FALSE(f->importBtn->isEnabled());
    EXPECT_EQ(ComboItems(), QStringList{"people"});
}

// The MariaDB server started by scripts/services, read from the environment.
struct TestServer {
    QString host = qEnvironmentVariable("KT_MARIADB_HOST", QStringLiteral("127.0.0.1"));
    QString port = qEnvironmentVariable("KT_MARIADB_PORT");
    QString user = qEnvironmentVariable("KT_MARIADB_USER");
    QString password = qEnvironmentVariable("KT_MARIADB_PASSWORD");
    QString db = qEnvironmentVariable("KT_MARIADB_DB");
    // Only the port variable decides whether a server is present.
    bool present = qEnvironmentVariableIsSet("KT_MARIADB_PORT");
};

class TablesMariaDbTest : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // FAIL() returns from SetUp, so under CI=true a missing server fails the test instead of
        // skipping it.
        if (!server.present) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "CI=true but KT_MARIADB_PORT is not set";
            GTEST_SKIP() << "no MariaDB server (KT_MARIADB_PORT not set)";
        }
    }
    TestServer server;
};

// The admin connection creates the table with a quoted name that holds a single quote, so the cell
// filter's quote doubling can be checked against a real server.
TEST_F(TablesMariaDbTest, MySqlDialogConnectsAndOpensATable)
{
    platform::data::Connection admin;
    admin.SetConnectionString(MySqlDialogConnString(server.host, server.db, server.user, server.password, server.db,
                                                    server.port));
    admin.Open();
    // Dropping first lets the create succeed even if the table was left behind.
    admin.Execute("DROP TABLE IF EXISTS kt_tables_browse");
    admin.Execute("CREATE TABLE kt_tables_browse (ID INT PRIMARY KEY, NAME VARCHAR(40))");
    admin.Execute("INSERT INTO kt_tables_browse VALUES (1, 'O''Neil'), (2, 'Bob')");
    ShowMain();
    SetModalHook([&](QDialog& d) {
        modals << d.objectName();
        ksxMySQLdlg->MySEdit->setText(server.host);
        ksxMySQLdlg->MyDEdit->setText(server.db);
        Wb().mySqlConnString = MySqlDialogConnString(server.host, server.db, server.user, server.password, server.db,
                                                     server.port);
        return int(QDialog::Accepted);
    });
    ChooseKind(1);
    captions.clear();
    f->connectBtn->click();
    EXPECT_EQ(modals, QStringList{"ksxMySQLdlg"});
    // The label is host and database joined by a hyphen and upper-cased, and the connection asks
    // for no login.
    EXPECT_EQ(Wb().connLabel, (server.host + "-" + server.db).toUpper());
    EXPECT_FALSE(DM->kskConnect.LoginPrompt());
    EXPECT_TRUE(ComboItems().contains("kt_tables_browse"));
    SelectTable("kt_tables_browse");
    EXPECT_EQ(Status(), QStringLiteral(" kt_tables_browse * záznamů: 2, položek: 2"));
    f->tblGrid->ClickCell(0, 1);
    EXPECT_EQ(f->tFilterE->text(), QStringLiteral("NAME = 'O''Neil'"));
    // As with the SQL Server dialog, no OFF caption comes before OK....
    EXPECT_EQ(captions, (QStringList{"OK...", "[" + (server.host + "-" + server.db).toUpper() + "]"}));
    // The table is closed before it is dropped through the admin connection.
    Tbl().Close();
    admin.Execute("DROP TABLE kt_tables_browse");
}

// Each pass deletes the open database file and then reopens it with one of the two buttons; either
// button must report one error and leave everything closed.
TEST_F(TablesTest, AFailedReopenGoesToTheErrorBoxAndLeavesTheConnectionClosed)
{
    ShowMain();
    for (const char* button : {"refreshBtn", "recTblBtn"}) {
        // A separate file per button keeps the second pass clear of the file deleted in the first.
        const QString path = MakeSqlite(QStringLiteral("gone_%1.sqlite").arg(button), kDemo);
        ConnectFile(path);
        SelectTable("people");
        ASSERT_TRUE(QFile::remove(path));
        dialogs().shown.clear();
        f->findChild<QPushButton*>(button)->click();
        EXPECT_EQ(dialogs().texts("error").size(), 1) << button;
        EXPECT_FALSE(DM->kskConnect.Connected()) << button;
        EXPECT_FALSE(Tbl().Active()) << button;
        // The status stays on the waiting text, because the reopen never finishes.
        EXPECT_EQ(Status(), QStringLiteral(" čekej(te)...")) << button;
        // The data sets stay bound: the next connect opens tables again.
        EXPECT_EQ(Tbl().connection(), &DM->kskConnect) << button;
        EXPECT_EQ(f->ksxQuery.connection(), &DM->kskConnect) << button;
    }
}

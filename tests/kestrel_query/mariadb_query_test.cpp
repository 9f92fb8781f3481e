// The run button against the MariaDB server of scripts/services (skipped without it, unless CI=true).
#include "kestrel/core/status_panels.h"
#include "kestrel/query/query_runner.h"
#include "platform/data/data_error.h"
#include "platform/ui/data_grid.h"
#include "query_fixture.h"
#include <QGroupBox>
#include <QPlainTextEdit>

namespace {

// Repeats the run-button flow against a live MariaDB server whose address and credentials come
// from the KT_MARIADB_* environment variables.
class MariaDbQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a port, the test fails when CI=true and is skipped otherwise.
        if (!qEnvironmentVariableIsSet("KT_MARIADB_PORT")) {
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                FAIL() << "CI=true but KT_MARIADB_PORT is not set: CI must start the test server";
            GTEST_SKIP() << "no MariaDB server (KT_MARIADB_PORT not set); start one with scripts/services start";
        }
        QApplication::setQuitOnLastWindowClosed(false);
        dialogs = std::make_shared<WatchingDialogs>();
        dialogs->onUnscripted = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
        platform::ui::SetDialogs(dialogs);
        ResetWorkbenchState();
        SetModalHook([](QDialog&) { return int(QDialog::Rejected); });
        CreateApplicationObjects();
        // Set only once the objects exist, so TearDown does nothing after a skipped or failed
        // SetUp.
        created = true;
        f = kskForm;
        const QString db = qEnvironmentVariable("KT_MARIADB_DB");
        // Goes through the MySQL ODBC driver. %2, the database, appears twice: in DATABASE and in
        // Initial Catalog.
        DM->kskConnect.SetConnectionString(
            QStringLiteral("Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC "
                           "5.3 ANSI Driver;SERVER=%1;DATABASE=%2;UID=%3;PASSWORD=%4;PORT=%5\";Initial Catalog=%2")
                .arg(qEnvironmentVariable("KT_MARIADB_HOST", "127.0.0.1"), db, qEnvironmentVariable("KT_MARIADB_USER"),
                     qEnvironmentVariable("KT_MARIADB_PASSWORD"), qEnvironmentVariable("KT_MARIADB_PORT")));
        DM->kskConnect.Open();
        // The process id in the name keeps concurrent runs on one server from sharing a table.
        table = QStringLiteral("kq_%1").arg(QCoreApplication::applicationPid());
        DM->kskConnect.Execute("DROP TABLE IF EXISTS " + table);
        DM->kskConnect.Execute("CREATE TABLE " + table + " (ID INT PRIMARY KEY, NAZEV VARCHAR(50))");
        // Fills 57 rows, as the SQLite fixture does, so record counts and window heights match
        // those tests.
        for (int i = 1; i <= 57; ++i)
            DM->kskConnect.Execute("INSERT INTO " + table + " VALUES (?, ?)", {i, QStringLiteral("jméno %1").arg(i)});
    }
    void TearDown() override
    {
        if (!created)
            return;
        // Drop errors are swallowed so the application objects are still destroyed. The _x table
        // comes from the CREATE TABLE case.
        try {
            DM->kskConnect.Execute("DROP TABLE IF EXISTS " + table);
            DM->kskConnect.Execute("DROP TABLE IF EXISTS " + table + "_x");
        } catch (const platform::data::DataError&) {
        }
        DestroyApplicationObjects();
        SetModalHook(nullptr);
        platform::ui::SetDialogs(nullptr);
    }
    void Run(const QString& text)
    {
        // Clears the recorded dialogs so that Infos sees only the messages from this run.
        dialogs->shown.clear();
        f->qMemo->setPlainText(text);
        f->qGoBtn->setEnabled(true);
        f->qGoBtn->click();
    }
    QStringList Infos() const { return dialogs->texts(QStringLiteral("info")); }

    std::shared_ptr<WatchingDialogs> dialogs;
    TkskForm* f = nullptr;
    QString table;
    bool created = false;
};

} // namespace

TEST_F(MariaDbQueryTest, ResultCodesOnAServer)
{
    Run("SELECT * FROM " + table + " ORDER BY ID");
    EXPECT_TRUE(Infos().isEmpty());
    EXPECT_FALSE(f->queryGB->isHidden());
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 1. záznam z 57"));
    // The height is 441 while rows are shown and 257 once the result area is hidden.
    EXPECT_EQ(f->ClientHeight(), 441);

    Run("UPDATE " + table + " SET NAZEV = 'dvanáct' WHERE ID <= 12");
    EXPECT_EQ(Infos(), QStringList{"OK [12]"});
    Run("UPDATE " + table + " SET NAZEV = 'nic' WHERE ID > 100");
    EXPECT_EQ(Infos(), QStringList{"Nebyly provedeny žádné změny."});
    // CREATE TABLE asks a safety question; the queued Yes lets it run.
    dialogs->confirmAnswers.enqueue(true);
    Run("CREATE TABLE " + table + "_x (A INT)");
    EXPECT_EQ(Infos(), QStringList{"Spec OK"});
    EXPECT_EQ(f->ClientHeight(), 257);

    Run("SELECT NIKDE FROM " + table);
    ASSERT_EQ(Infos().size(), 1);
    // The driver's error text sits between this fixed lead and the quoted statement, and must name
    // the bad column.
    EXPECT_TRUE(Infos()[0].startsWith(QStringLiteral("Při provádění příkazu došlo k chybě:\n\r\n\r")));
    EXPECT_TRUE(Infos()[0].contains("NIKDE"));
    EXPECT_TRUE(Infos()[0].endsWith("[query text:\n\rSELECT NIKDE FROM " + table + "\r\n]"));
    EXPECT_TRUE(f->queryGB->isHidden());
}

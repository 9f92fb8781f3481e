/*
 * Checks ConnectPreset, which takes an index into Wb().presetList, a connection and an
 * out-parameter for the preset name, and returns whether the connection opened. The fixture clears
 * the workbench state and creates a SQLite file holding one table. The success test shows that the
 * name, currentPreset, connection string, timeout and prompt flag are all taken from the chosen
 * preset. The failure test shows that the same fields are still applied when the open fails, and
 * that ConnectPreset returns false instead of throwing.
 */
#include "kestrel/core/conn_strings.h"
#include "kestrel/core/connect_preset.h"
#include "kestrel/core/workbench_state.h"
#include "platform/data/connection.h"
#include "tests/support/scratch_dir.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class ConnectPresetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset first, because the assertions compare against the global Wb() lists, and entries
        // left over from another test would break them.
        ResetWorkbenchState();
        db = dir.file("sklad.sqlite");
        platform::data::Connection c;
        c.SetConnectionString(SQLiteConnString(db));
        c.Open(); // creates the file
        // A single known table lets each success case expect GetTableNames to equal exactly
        // {"zbozi"}. That proves the connection reached this file and not a newly created empty
        // database.
        c.Execute("CREATE TABLE zbozi (id INTEGER PRIMARY KEY, nazev TEXT)");
        c.Close();
    }
    // Fills only the fields that every preset type uses. Callers then add the file, server or
    // credential fields for the type under test.
    TkskPresetRec Preset(const QString& name, TkskConnTypes type, int timeout)
    {
        TkskPresetRec p;
        p.presetName = name;
        p.presetType = type;
        p.conTOut = timeout;
        return p;
    }
    ScratchDir dir;
    QString db;
};

} // namespace

TEST_F(ConnectPresetTest, FileDatabasePresetsOpen)
{
    TkskPresetRec lite = Preset("lite", kctSQLite, 45);
    lite.presetFilename = db;
    lite.uselLPrompt = false;
    TkskPresetRec xls = Preset("jako sešit", kctXLS, 60); // the file provider decides by content
    xls.presetFilename = db;
    Wb().presetList = {lite, xls};

    // Both presets name the same SQLite file, one by type and one through the file provider, so
    // both must list the table.
    for (int i = 0; i < 2; ++i) {
        platform::data::Connection c;
        QString name;
        ASSERT_TRUE(ConnectPreset(i, c, name)) << i;
        EXPECT_TRUE(c.Connected());
        EXPECT_EQ(name, Wb().presetList[i].presetName);
        // The whole record is compared, so currentPreset must equal the list entry field by field,
        // not just by name.
        EXPECT_EQ(Wb().currentPreset, Wb().presetList[i]);
        EXPECT_EQ(c.ConnectionString(), PresetConnString(Wb().presetList[i]));
        EXPECT_EQ(c.ConnectionTimeout(), Wb().presetList[i].conTOut);
        EXPECT_EQ(c.GetTableNames(), QStringList{"zbozi"});
    }
}

TEST_F(ConnectPresetTest, FailuresAreCaughtAndLeaveTheConnectionClosed)
{
    // Four failing presets: a file that does not exist, a text file posing as a workbook, an MS
    // SQL server at port 1 on the loopback address, and a MySQL server at port 1. The short
    // timeout of 3 keeps the two network cases quick.
    TkskPresetRec missing = Preset("chybí", kctSQLite, 30);
    missing.presetFilename = dir.file("neni.sqlite");
    TkskPresetRec notDb = Preset("text", kctXLS, 30);
    notDb.presetFilename = dir.writeBytes("pozn.xls", "toto neni sesit");
    TkskPresetRec sql = Preset("mssql", kctSQL, 3);
    sql.presetServer = "127.0.0.1,1";
    sql.presetCatalog = "ucto";
    sql.presetUser = "ksk";
    sql.presetPswd = "x";
    sql.uselLPrompt = false;
    TkskPresetRec my = Preset("mysql", kctMySQL, 3);
    my.presetServer = "127.0.0.1";
    my.presetCatalog = "shop";
    my.presetUser = "web";
    my.presetPswd = "x";
    my.usePort = true;
    my.presetPort = "1";
    Wb().presetList = {missing, notDb, sql, my};

    for (int i = 0; i < Wb().presetList.size(); ++i) {
        platform::data::Connection c;
        QString name;
        // Even after a failed open, the name, currentPreset, connection string and timeout must be
        // set. This shows the preset is applied before the open is attempted.
        EXPECT_FALSE(ConnectPreset(i, c, name)) << i;
        EXPECT_FALSE(c.Connected());
        EXPECT_EQ(name, Wb().presetList[i].presetName);
        EXPECT_EQ(Wb().currentPreset, Wb().presetList[i]);
        EXPECT_EQ(c.ConnectionString(), PresetConnString(Wb().presetList[i]));
        EXPECT_EQ(c.ConnectionTimeout(), Wb().presetList[i].conTOut);
    }
    // A missing SQLite database is not created by a failed preset.
    EXPECT_FALSE(QFileInfo::exists(dir.file("neni.sqlite")));

    // The login prompt switch follows the preset.
    TkskPresetRec prompt = Wb().presetList[1];
    // A copy of the text-file preset with the prompt switched on is appended as index 4. Its open
    // still fails, but the prompt flag must already have reached the connection.
    prompt.uselLPrompt = true;
    Wb().presetList << prompt;
    platform::data::Connection c;
    QString name;
    EXPECT_FALSE(ConnectPreset(4, c, name));
    EXPECT_TRUE(c.LoginPrompt());

    // Index 9 is past the five entries. The name still holds "text" from the index 4 call, so the
    // empty result proves ConnectPreset clears the name for an out-of-range index.
    EXPECT_FALSE(ConnectPreset(9, c, name));
    EXPECT_TRUE(name.isEmpty());
}

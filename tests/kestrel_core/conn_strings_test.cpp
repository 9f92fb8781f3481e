/*
 * Checks, character for character, the connection strings built for each preset kind and by the
 * two dialog builders. Preset() fills every field of a record, so each expected string shows which
 * fields a kind uses and which it leaves out. The last test parses the output back with
 * ConnectionString to check that values containing separators or quotes come back whole.
 */
#include "kestrel/core/conn_strings.h"
#include "platform/data/connection_string.h"
#include <gtest/gtest.h>

using platform::data::ConnectionString;

namespace {

TkskPresetRec Preset(TkskConnTypes type)
{
    // Server, catalog, user, password, port and file name are all set, even for kinds that don't
    // use them.
    TkskPresetRec p;
    p.presetName = "ucto";
    p.presetType = type;
    p.conTOut = 45;
    p.presetServer = "srv01\\SQL2008";
    p.presetCatalog = "Ucetnictvi";
    p.presetUser = "ksk";
    p.presetPswd = "Heslo.1";
    p.presetPort = "3307";
    p.presetFilename = "D:\\data\\sklad.xls";
    return p;
}

} // namespace

TEST(PresetConnString, EveryKindCharacterForCharacter)
{
    TkskPresetRec sspi = Preset(kctSQL);
    sspi.useSSPI = true; // S1 even though user and password are set
    TkskPresetRec sql = Preset(kctSQL);
    TkskPresetRec myPort = Preset(kctMySQL);
    // PORT is written only when usePort is set. M2 shows the same string with an empty entry after
    // PASSWORD ending its inner list.
    myPort.usePort = true;
    TkskPresetRec myNoPort = Preset(kctMySQL);
    // The file-based kinds take only presetFilename, as Data Source; server, user and password
    // don't appear in their strings.
    TkskPresetRec xls = Preset(kctXLS);
    TkskPresetRec lite = Preset(kctSQLite);
    lite.presetFilename = "/srv/db/demo.sqlite";

    const struct {
        const char* id;
        TkskPresetRec preset;
        QString expected;
    } cases[] = {
        {"S1", sspi,
         "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=Ucetnictvi;"
         "Data Source=srv01\\SQL2008;Packet Size=4096"},
        {"S2", sql,
         "Persist Security Info=true;User ID=ksk;Password=Heslo.1;Provider=SQLOLEDB.1;Initial Catalog=Ucetnictvi;"
         "Data Source=srv01\\SQL2008;Packet Size=4096"},
        {"M1", myPort,
         "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;"
         "SERVER=srv01\\SQL2008;DATABASE=Ucetnictvi;UID=ksk;PASSWORD=Heslo.1;PORT=3307\";Initial Catalog=Ucetnictvi"},
        {"M2", myNoPort,
         "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;"
         "SERVER=srv01\\SQL2008;DATABASE=Ucetnictvi;UID=ksk;PASSWORD=Heslo.1;\";Initial Catalog=Ucetnictvi"},
        {"X1", xls,
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=D:\\data\\sklad.xls;Extended Properties=Excel 8.0;"
         "Persist Security Info=False"},
        {"SQLite", lite, "Provider=SQLite;Data Source=/srv/db/demo.sqlite"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PresetConnString(c.preset), c.expected) << c.id;
}

TEST(SqlDialogConnString, ProviderAndAuthenticationChooseS3ToS6)
{
    // The first argument picks the provider and the second picks Integrated Security. With SSPI,
    // the user and password given are left out.
    EXPECT_EQ(SqlDialogConnString(0, true, "srv", "db", "x", "y"),
              "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=db;"
              "Data Source=srv;Packet Size=4096;Auto Translate=False");
    EXPECT_EQ(SqlDialogConnString(0, false, "srv", "db", "sa", "tajne"),
              "Persist Security Info=true;User ID=sa;Password=tajne;Provider=SQLOLEDB.1;Initial Catalog=db;"
              "Data Source=srv;Packet Size=4096;Auto Translate=False");
    // Provider 1 writes Initial File Name and Server SPN as empty quoted values and drops Packet
    // Size.
    EXPECT_EQ(SqlDialogConnString(1, true, "srv", "db", "", ""),
              "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLNCLI10.1;Initial Catalog=db;"
              "Data Source=srv;Initial File Name=\"\";Server SPN=\"\";Auto Translate=False");
    EXPECT_EQ(SqlDialogConnString(1, false, "srv", "db", "sa", "tajne"),
              "Persist Security Info=true;User ID=sa;Password=tajne;Provider=SQLNCLI10.1;Initial Catalog=db;"
              "Data Source=srv;Initial File Name=\"\";Server SPN=\"\";Auto Translate=False");
}

TEST(MySqlDialogConnString, AlwaysWritesThePortAndTakesItsOwnCatalog)
{
    // DATABASE comes from the second argument and Initial Catalog from the fifth, so the two can
    // differ.
    EXPECT_EQ(MySqlDialogConnString("db.local", "shop", "web", "pw", "shop_hist", "3306"),
              "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;"
              "SERVER=db.local;DATABASE=shop;UID=web;PASSWORD=pw;PORT=3306\";Initial Catalog=shop_hist");
    // An empty port and catalog still leave both keys in the string, with empty values.
    EXPECT_TRUE(MySqlDialogConnString("h", "d", "u", "p", "", "").endsWith(";PORT=\";Initial Catalog="));
}

TEST(ConnStrings, ValuesThatWouldBreakThePairsAreQuoted)
{
    // A ";" in a password must not end the pair (nor add pairs of its own).
    const QString s2 = SqlDialogConnString(0, false, "srv", "db", "sa", "a;Data Source=evil");
    // Only one Data Source survives the parse: the password is wrapped in double quotes, so its
    // ";" and "=" stay inside the value.
    const ConnectionString cs = ConnectionString::Parse(s2);
    EXPECT_EQ(cs.value("Password"), "a;Data Source=evil");
    EXPECT_EQ(cs.value("Data Source"), "srv");
    EXPECT_TRUE(s2.contains("Password=\"a;Data Source=evil\";"));

    // Inside Extended Properties: single quotes, double quotes doubled for the outer pair.
    TkskPresetRec my;
    my.presetType = kctMySQL;
    my.presetServer = "h";
    my.presetCatalog = "d";
    my.presetUser = "u";
    // Holds a ";", a double quote and a single quote at once.
    my.presetPswd = "x;y\"z'w";
    my.usePort = true;
    my.presetPort = "3306";
    const ConnectionString outer = ConnectionString::Parse(PresetConnString(my));
    // Extended Properties is itself a quoted list of pairs, and nested parses it as one.
    const ConnectionString inner = outer.nested("Extended Properties");
    EXPECT_EQ(inner.value("PASSWORD"), "x;y\"z'w");
    EXPECT_EQ(inner.value("PORT"), "3306");
    // The outer pair after Extended Properties still parses, so the inner quoting did not end the
    // outer value early.
    EXPECT_EQ(outer.value("Initial Catalog"), "d");

    // Blanks around a file name survive.
    EXPECT_EQ(ConnectionString::Parse(ExcelConnString(" a b.xls ")).value("Data Source"), " a b.xls ");
}

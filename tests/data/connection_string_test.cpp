// Every designed connection-string template parses back into the values it was built from.
#include "platform/data/connection_string.h"
#include "platform/data/data_error.h"
#include <gtest/gtest.h>

using platform::data::ConnectionString;
using platform::data::DataError;

namespace {

// Each template's text is parsed once, and the expected pairs are checked against the result.
struct Template {
    const char* id;
    QString text;
    // Only a subset of outer keys is listed per template, and the test also looks each one up
    // upper-cased.
    QList<QPair<QString, QString>> expected;       // outer pairs (subset, case of keys varies)
    QList<QPair<QString, QString>> expectedNested; // pairs inside Extended Properties
};

// The values carry characters a naive parser could trip on: a backslash in server, spaces in
// catalog and file, an apostrophe in user, and '=' and '!' in pswd, which sits after the first '='
// of its pair.
const QString server = "srv01\\INST", catalog = "Sklad 2024", user = "O'Neil", pswd = "p=w!rd", port = "3307";
const QString file = "C:\\data\\Kniha 1.xls";

// Each string is built by concatenating these values, so a parsed value must come back byte for
// byte as it went in.
QList<Template> Templates()
{
    QList<Template> t;
    // S1 lists all six of its pairs, so every key of a plain unquoted string is checked.
    t << Template{"S1",
                  "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=" + catalog
                      + ";Data Source=" + server + ";Packet Size=4096",
                  {{"Persist Security Info", "false"}, {"Integrated Security", "SSPI"}, {"Provider", "SQLOLEDB.1"},
                   {"Initial Catalog", catalog}, {"Data Source", server}, {"Packet Size", "4096"}},
                  {}};
    t << Template{"S2",
                  "Persist Security Info=true;User ID=" + user + ";Password=" + pswd
                      + ";Provider=SQLOLEDB.1;Initial Catalog=" + catalog + ";Data Source=" + server + ";Packet Size=4096",
                  {{"User ID", user}, {"Password", pswd}, {"Provider", "SQLOLEDB.1"}, {"Data Source", server}},
                  {}};
    t << Template{"S3",
                  "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=" + catalog
                      + ";Data Source=" + server + ";Packet Size=4096;Auto Translate=False",
                  {{"Auto Translate", "False"}, {"Initial Catalog", catalog}},
                  {}};
    // S4 has User ID= and Password= with nothing after the '=', and both must read back as empty
    // strings.
    t << Template{"S4 (empty login)",
                  "Persist Security Info=true;User ID=;Password=;Provider=SQLOLEDB.1;Initial Catalog=" + catalog
                      + ";Data Source=" + server + ";Packet Size=4096;Auto Translate=False",
                  {{"User ID", ""}, {"Password", ""}, {"Provider", "SQLOLEDB.1"}, {"Data Source", server}},
                  {}};
    // Initial File Name="" and Server SPN="" are a pair of quotes with nothing inside, which must
    // give empty values, not the quote characters.
    t << Template{"S5",
                  "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLNCLI10.1;Initial Catalog=" + catalog
                      + ";Data Source=" + server + ";Initial File Name=\"\";Server SPN=\"\";Auto Translate=False",
                  {{"Provider", "SQLNCLI10.1"}, {"Initial File Name", ""}, {"Server SPN", ""}, {"Auto Translate", "False"}},
                  {}};
    t << Template{"S6",
                  "Persist Security Info=true;User ID=" + user + ";Password=" + pswd
                      + ";Provider=SQLNCLI10.1;Initial Catalog=" + catalog + ";Data Source=" + server
                      + ";Initial File Name=\"\";Server SPN=\"\";Auto Translate=False",
                  {{"User ID", user}, {"Password", pswd}, {"Initial Catalog", catalog}, {"Server SPN", ""}},
                  {}};
    // These nested pairs are shared by M1, M2 and M3. M1 adds PORT, M3 adds an empty PORT, and M2
    // has none.
    const QList<QPair<QString, QString>> mysqlInner = {{"DRIVER", "MySQL ODBC 5.3 ANSI Driver"}, {"SERVER", server},
                                                       {"DATABASE", catalog}, {"UID", user}, {"PASSWORD", pswd}};
    t << Template{"M1",
                  "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;SERVER="
                      + server + ";DATABASE=" + catalog + ";UID=" + user + ";PASSWORD=" + pswd + ";PORT=" + port
                      + "\";Initial Catalog=" + catalog,
                  {{"Provider", "MSDASQL.1"}, {"Initial Catalog", catalog}},
                  mysqlInner + QList<QPair<QString, QString>>{{"PORT", port}}};
    // In M2 the nested text ends with ';' just before the closing quote, so that trailing
    // separator must not add a pair or cut PASSWORD short.
    t << Template{"M2 (\";\" before the closing quote)",
                  "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;SERVER="
                      + server + ";DATABASE=" + catalog + ";UID=" + user + ";PASSWORD=" + pswd + ";\";Initial Catalog="
                      + catalog,
                  {{"Provider", "MSDASQL.1"}, {"Initial Catalog", catalog}},
                  mysqlInner};
    // In M3, PORT= is followed directly by the closing quote, so the nested PORT is empty. Its
    // outer Initial Catalog is a literal rather than catalog.
    t << Template{"M3 (empty port)",
                  "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.3 ANSI Driver;SERVER="
                      + server + ";DATABASE=" + catalog + ";UID=" + user + ";PASSWORD=" + pswd
                      + ";PORT=\";Initial Catalog=katalog",
                  {{"Initial Catalog", "katalog"}},
                  mysqlInner + QList<QPair<QString, QString>>{{"PORT", ""}}};
    // Here Extended Properties is unquoted and contains a space, so it stays a plain outer value
    // and no nested pairs are expected.
    t << Template{"X1",
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file
                      + ";Extended Properties=Excel 8.0;Persist Security Info=False",
                  {{"Provider", "Microsoft.Jet.OLEDB.4.0"}, {"Data Source", file}, {"Extended Properties", "Excel 8.0"},
                   {"Persist Security Info", "False"}},
                  {}};
    t << Template{"Tumbler 1 (SSPI)",
                  "Persist Security Info=false;Integrated Security=SSPI;Provider=SQLOLEDB.1;Initial Catalog=" + catalog
                      + ";Data Source=" + server + ";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096",
                  {{"Use Procedure for Prepare", "1"}, {"Auto Translate", "True"}, {"Data Source", server}},
                  {}};
    t << Template{"Tumbler 1 (user)",
                  "Persist Security Info=true;User ID=" + user + ";Password=" + pswd + ";" + "Provider=SQLOLEDB.1;Initial Catalog="
                      + catalog + ";Data Source=" + server + ";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096",
                  {{"User ID", user}, {"Password", pswd}, {"Initial Catalog", catalog}},
                  {}};
    // Extended Properties="" must give an empty outer value, with the pairs after it still parsed.
    t << Template{"Tumbler 2 (Access)",
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file
                      + ";Mode=Share Deny None;Extended Properties=\"\";Persist Security Info=False",
                  {{"Data Source", file}, {"Mode", "Share Deny None"}, {"Extended Properties", ""},
                   {"Persist Security Info", "False"}},
                  {}};
    t << Template{"Tumbler 3 (Excel)",
                  "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file
                      + ";Extended Properties=Excel 8.0;Persist Security Info=False",
                  {{"Data Source", file}, {"Extended Properties", "Excel 8.0"}},
                  {}};
    // Tumbler 4 checks only some nested pairs, leaving DATABASE and PASSWORD unchecked.
    t << Template{"Tumbler 4 (MySQL 5.1)",
                  "Provider=MSDASQL.1;Persist Security Info=False;Extended Properties=\"DRIVER=MySQL ODBC 5.1 Driver;SERVER=" + server
                      + ";DATABASE=" + catalog + ";UID=" + user + ";PASSWORD=" + pswd + ";PORT=" + port
                      + "\";Initial Catalog=init",
                  {{"Provider", "MSDASQL.1"}, {"Initial Catalog", "init"}},
                  {{"DRIVER", "MySQL ODBC 5.1 Driver"}, {"SERVER", server}, {"UID", user}, {"PORT", port}}};
    return t;
}

} // namespace

// nested("extended properties") runs for every template, including S1 with no such key and X1 with
// an unquoted value. Since only expected failures are recorded, it must not throw in those cases.
TEST(ConnectionString, EveryTemplateParsesIntoItsValues)
{
    for (const Template& t : Templates()) {
        SCOPED_TRACE(t.id);
        const ConnectionString cs = ConnectionString::Parse(t.text);
        for (const auto& [k, v] : t.expected) {
            EXPECT_TRUE(cs.contains(k)) << k.toStdString();
            EXPECT_EQ(cs.value(k), v) << k.toStdString();
            // The upper-cased lookup proves key matching ignores case, for example "User ID" is
            // also found as "USER ID".
            EXPECT_EQ(cs.value(k.toUpper()), v) << "keys are case-insensitive";
        }
        const ConnectionString inner = cs.nested("extended properties");
        for (const auto& [k, v] : t.expectedNested)
            EXPECT_EQ(inner.value(k), v) << k.toStdString();
    }
}

TEST(ConnectionString, QuotesAndOddParts)
{
    // The spaces around " Provider = SQLite " are trimmed, and the empty part between ";;" is
    // skipped.
    const auto cs = ConnectionString::Parse(" Provider = SQLite ;;Data Source=\"a;b \"\"c\"\"\";X='it''s';Flag");
    EXPECT_EQ(cs.value("provider"), "SQLite");
    // A double-quoted value keeps its ';', and each doubled quote inside becomes one: "a;b ""c"""
    // gives a;b "c".
    EXPECT_EQ(cs.value("Data Source"), "a;b \"c\"");
    // Single quotes work the same way with doubled apostrophes: 'it''s' gives it's.
    EXPECT_EQ(cs.value("x"), "it's");
    // A part with no '=', such as Flag, still counts as a present key.
    EXPECT_TRUE(cs.contains("flag"));
    EXPECT_EQ(cs.value("missing"), "");
    // An empty string parses to no pairs at all.
    EXPECT_EQ(ConnectionString::Parse("").pairs().size(), 0);
    // The last of repeated keys wins.
    EXPECT_EQ(ConnectionString::Parse("A=1;a=2").value("A"), "2");
    // A quote that is never closed is a DataError rather than a value running to the end.
    EXPECT_THROW(ConnectionString::Parse("Extended Properties=\"DRIVER=x;SERVER=y"), DataError);
}

// The nested value holds both ';' and a '"' inside PASSWORD, so toString must quote and escape it
// well enough for Parse and nested to recover a"b.
TEST(ConnectionString, BuildsBackWhatItParsed)
{
    ConnectionString cs;
    cs.set("Provider", "MSDASQL.1");
    cs.set("Extended Properties", "DRIVER=MySQL ODBC 5.3 ANSI Driver;SERVER=h;PASSWORD=a\"b");
    const auto back = ConnectionString::Parse(cs.toString());
    EXPECT_EQ(back.value("Provider"), "MSDASQL.1");
    EXPECT_EQ(back.nested("Extended Properties").value("PASSWORD"), "a\"b");
}

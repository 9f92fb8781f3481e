// The data set over real SQLite files: fields, cursor, filter, sort, locate/lookup and posting.
#include "data_fixture.h"
#include "platform/data/data_error.h"
#include "platform/os/regional.h"

using namespace platform::data;
using platform::os::Regional;

namespace {

// Fixture for every test in this file: it builds a five-row ZBOZI table and switches the regional
// settings to a decimal comma and day.month.year dates, so the expected display texts and
// text-to-number conversions below depend on SetUp having run first.
class DataSetTest : public DataFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs before anything else, since exec and openTable belong to DataFixture
        // and need what it prepares.
        DataFixture::SetUp();
        // With these settings 1500.5 shows as "1500,5" and 2024-03-07 06:05:09 as "7.3.2024
        // 6:05:09". Day, month and hour are unpadded; minutes and seconds are padded.
        Regional r;
        r.decimalSeparator = ',';
        r.shortDateFormat = "d.M.yyyy";
        r.longTimeFormat = "H:mm:ss";
        r.dateSeparator = '.';
        Regional::SetCurrent(r);
        // Each declared type maps to its own FieldType: MONEY to Currency, REAL to Float, DATETIME
        // to DateTime and BOOLEAN to Boolean. The POZN default 'nic' is checked after an insert
        // that leaves POZN unset.
        exec("CREATE TABLE ZBOZI (ID INTEGER PRIMARY KEY, NAZEV VARCHAR(40) NOT NULL, CENA MONEY, "
             "MNOZSTVI REAL, DATUM DATETIME, AKTIVNI BOOLEAN, POZN TEXT DEFAULT 'nic')");
        // The rows are chosen so each column has a NULL somewhere. IDs 2 and 5 share CENA 12, for
        // sort ties and the two-field locate. IDs 1, 3 and 5 start with 'A', for the LIKE filter.
        // 'o''neil' stores a quote.
        exec("INSERT INTO ZBOZI VALUES (1,'Auto',1500.5,2.25,'2024-03-07 06:05:09',1,NULL),"
             "(2,'brambory',12,NULL,'2024-01-31',0,'x'),"
             "(3,'Ananas',NULL,1.5,NULL,1,'o''neil'),"
             "(4,'Banán',30,3,'2023-12-24 18:00:00',NULL,'y'),"
             "(5,'Alfa',12,0.5,'2024-02-29',1,NULL)");
    }
    // Restores the system regional settings so the comma and date formats do not leak into other
    // tests.
    void TearDown() override { Regional::ResetToSystem(); }

    // A value read back from the database itself, not from a data set.
    QVariant dbValue(const QString& sql)
    {
        auto q = openQuery(sql);
        return q->RecordCount() ? q->Value(0) : QVariant();
    }
};

} // namespace

TEST_F(DataSetTest, FieldsTypesValuesAndDisplayTexts)
{
    auto ds = openTable("ZBOZI");
    ASSERT_TRUE(ds->Active());
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(ds->FieldNames(), (QStringList{"ID", "NAZEV", "CENA", "MNOZSTVI", "DATUM", "AKTIVNI", "POZN"}));
    const FieldType types[] = {FieldType::Integer, FieldType::Text, FieldType::Currency, FieldType::Float,
                               FieldType::DateTime, FieldType::Boolean, FieldType::Text};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ds->FieldTypeOf(i), types[i]) << i;
    EXPECT_EQ(ds->FieldIndex("nazev"), 1) << "field names are case-insensitive";
    EXPECT_EQ(ds->FieldIndex("NOPE"), -1);
    // FieldIndex reports an unknown name as -1, but Value throws for it.
    EXPECT_THROW(ds->Value("NOPE"), DataError);

    EXPECT_EQ(ds->Value("ID").toLongLong(), 1);
    EXPECT_EQ(ds->Value("CENA").toDouble(), 1500.5);
    EXPECT_EQ(ds->Value("DATUM").toDateTime(), QDateTime(QDate(2024, 3, 7), QTime(6, 5, 9)));
    EXPECT_EQ(ds->Value("AKTIVNI").toBool(), true);
    EXPECT_TRUE(ds->IsNull(6));
    // Currency and Float both use the regional decimal comma: 1500.5 gives "1500,5" and 2.25 gives
    // "2,25".
    EXPECT_EQ(ds->Text("CENA"), "1500,5");
    EXPECT_EQ(ds->Text("MNOZSTVI"), "2,25");
    EXPECT_EQ(ds->Text("DATUM"), "7.3.2024 6:05:09");
    // Booleans show as the fixed words True and False, not in a regional form.
    EXPECT_EQ(ds->Text("AKTIVNI"), "True");
    EXPECT_EQ(ds->Text("POZN"), "") << "Null gives an empty text";
    // Record 2 (brambory) has a date stored without a time, a NULL MNOZSTVI and AKTIVNI 0.
    ds->Next();
    EXPECT_EQ(ds->Text("DATUM"), "31.1.2024") << "no time at midnight";
    EXPECT_EQ(ds->Text("MNOZSTVI"), "");
    EXPECT_EQ(ds->Text("AKTIVNI"), "False");
}

TEST_F(DataSetTest, CursorMovesAndEndTests)
{
    auto ds = openTable("ZBOZI");
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    // column walks the whole set and leaves the cursor past the end; the next two checks rely on
    // that.
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 5) << "past the end the cursor stays on the last record";
    // Past the end the cursor still sits on record 5, so Prior lands on 4 and clears Eof.
    ds->Prior();
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_FALSE(ds->Eof());
    ds->Last();
    EXPECT_TRUE(ds->Eof()) << "Last sets the end flag, which ends a scan loop";
    // From record 5, MoveBy(-3) gives 2. MoveBy(-10) stops at record 1 and sets Bof instead of
    // failing.
    ds->MoveBy(-3);
    EXPECT_EQ(ds->RecNo(), 2);
    ds->MoveBy(-10);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);
    ds->SetRecNo(3);
    EXPECT_EQ(ds->Value("NAZEV").toString(), "Ananas");

    // An empty table has both end flags set and RecNo 0, and Value returns an invalid QVariant
    // instead of throwing.
    exec("CREATE TABLE EMPTY (A INTEGER)");
    auto empty = openTable("EMPTY");
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(empty->RecNo(), 0);
    EXPECT_FALSE(empty->Value(0).isValid());
}

TEST_F(DataSetTest, FilterCountsAndNumbersOnlyPassingRecords)
{
    auto ds = openTable("ZBOZI");
    // '*' is the wildcard here: 'A*' passes Auto, Ananas and Alfa (IDs 1, 3, 5), and RecNo counts
    // only passing records, 1 to 3.
    ds->SetFilter("NAZEV LIKE 'A*'");
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(column(*ds, "NAZEV"), (QStringList{"Auto", "Ananas", "Alfa"}));
    EXPECT_EQ(ds->RecNo(), 3);

    // Changing the text while filtered applies at once. IDs 2 and 5 have CENA 12, but only ID 5
    // has MNOZSTVI > 0; ID 2's NULL fails the comparison.
    ds->SetFilter("CENA = 12 AND MNOZSTVI > 0");
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"5"}));
    ds->SetFilter("NAZEV = 'nic'");
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->Eof());

    // A malformed filter or an unknown field: an error, and the filter stays as it was.
    ds->SetFilter("ID > 3");
    // The four inputs are an unterminated string, an unknown field, an unknown operator and a
    // dangling AND. After each one, "ID > 3" still passes IDs 4 and 5.
    for (const char* bad : {"NAZEV = 'abc", "NOPE = 1", "ID >> 2", "ID = 1 AND"}) {
        EXPECT_THROW(ds->SetFilter(bad), DataError) << bad;
        EXPECT_EQ(ds->Filter(), "ID > 3");
        EXPECT_EQ(ds->RecordCount(), 2);
    }
    // Switching filtering off keeps the filter text but shows all five records.
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->SetFilter("");
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 5) << "an empty filter passes everything";

    // The filter switch and text survive a close and apply on the next open.
    ds->SetFilter("AKTIVNI = TRUE");
    // The filter text and switch survive Close and Open. AKTIVNI = TRUE passes IDs 1, 3 and 5; ID
    // 4's NULL does not pass.
    ds->Close();
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(DataSetTest, SortIsTypedStableWithNullFirst)
{
    auto ds = openTable("ZBOZI");
    // CENA by ID is 1500.5, 12, NULL, 30, 12. Ascending puts the NULL (ID 3) first, then the tied
    // 12s in table order (2 before 5), then 30 and 1500.5. The comparison is numeric: compared as
    // text, "1500.5" would sort before "30".
    ds->SetSort("CENA ASC");
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"3", "2", "5", "4", "1"})) << "Null first, equal keys keep their order";
    // Descending reverses the numbers and puts the NULL last. The 12 tie is broken by NAZEV
    // ascending: "Alfa" (5) comes before "brambory" (2).
    ds->SetSort("CENA DESC, NAZEV ASC");
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"1", "4", "5", "2", "3"}));
    // The latest date, 2024-03-07 (ID 1), comes first; the NULL date (ID 3) comes last.
    ds->SetSort("DATUM DESC");
    EXPECT_EQ(column(*ds, "ID").first(), "1");
    EXPECT_EQ(column(*ds, "ID").last(), "3");
    // A rejected sort throws and leaves the previous sort text in place.
    EXPECT_THROW(ds->SetSort("NOPE ASC"), DataError);
    EXPECT_EQ(ds->Sort(), "DATUM DESC");
    // Sort and filter together.
    ds->SetFilter("NAZEV LIKE 'A*'");
    ds->SetFiltered(true);
    // A field with no direction sorts ascending, and the filter still applies to the sorted view.
    ds->SetSort("NAZEV");
    EXPECT_EQ(column(*ds, "NAZEV"), (QStringList{"Alfa", "Ananas", "Auto"}));
    // An empty sort returns to table order while the filter stays.
    ds->SetSort("");
    EXPECT_EQ(column(*ds, "NAZEV"), (QStringList{"Auto", "Ananas", "Alfa"}));
}

TEST_F(DataSetTest, LocateAndLookupAreExactAndFollowEdits)
{
    auto ds = openTable("ZBOZI");
    EXPECT_TRUE(ds->Locate("NAZEV", "Ananas"));
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_FALSE(ds->Locate("NAZEV", "ananas")) << "case-sensitive";
    EXPECT_FALSE(ds->Locate("NAZEV", "Anan")) << "whole value";
    EXPECT_EQ(ds->RecNo(), 3) << "a failed locate does not move";
    // Several fields are separated by ';' and take a QVariantList in the same order. ID 2 has CENA
    // 12 but AKTIVNI 0, so only ID 5 matches.
    EXPECT_TRUE(ds->Locate("CENA;AKTIVNI", QVariantList{12, true}));
    EXPECT_EQ(ds->Value("ID").toInt(), 5);
    EXPECT_TRUE(ds->Locate("ID", "2")) << "the value is converted to the field's type";
    // The first record with a NULL POZN in the current order is ID 1.
    EXPECT_TRUE(ds->Locate("POZN", QVariant())) << "Null finds Null";
    EXPECT_EQ(ds->Value("ID").toInt(), 1);
    // A date stored without a time matches a QDateTime at midnight.
    EXPECT_TRUE(ds->Locate("DATUM", QDateTime(QDate(2024, 1, 31), QTime(0, 0))));
    EXPECT_EQ(ds->Value("ID").toInt(), 2);
    // A value that cannot be converted to the field's type simply finds nothing, whereas an
    // unknown field throws.
    EXPECT_FALSE(ds->Locate("ID", "abc"));
    EXPECT_THROW(ds->Locate("NOPE", 1), DataError);

    ds->First();
    // With one result field Lookup returns its value. With 'NAZEV;CENA' it returns a list in that
    // order, so value(1) is CENA 30. A missing key gives Null.
    EXPECT_EQ(ds->Lookup("ID", 4, "NAZEV").toString(), "Banán");
    EXPECT_EQ(ds->Lookup("ID", 4, "NAZEV;CENA").toList().value(1).toDouble(), 30.0);
    EXPECT_TRUE(ds->Lookup("ID", 99, "NAZEV").isNull());
    EXPECT_EQ(ds->RecNo(), 1) << "lookup does not move";

    // Edit a key value: the index follows.
    ASSERT_TRUE(ds->Locate("NAZEV", "Alfa"));
    // Renaming the located key value must be reflected in later searches: the old name is no
    // longer found and the new one is, still on ID 5.
    ds->Edit();
    ds->SetValue("NAZEV", "Omega");
    ds->Post();
    EXPECT_FALSE(ds->Locate("NAZEV", "Alfa"));
    EXPECT_TRUE(ds->Locate("NAZEV", "Omega"));
    EXPECT_EQ(ds->Value("ID").toInt(), 5);
    // Append and delete.
    ds->Append();
    ds->SetValue("ID", 6);
    ds->SetValue("NAZEV", "Nový");
    ds->Post();
    EXPECT_TRUE(ds->Locate("NAZEV", "Nový"));
    EXPECT_EQ(ds->RecNo(), 6);
    ASSERT_TRUE(ds->Locate("NAZEV", "Auto"));
    // Deleting Auto (record 1) shifts Nový from record 6 to record 5.
    ds->Delete();
    EXPECT_FALSE(ds->Locate("NAZEV", "Auto"));
    EXPECT_EQ(ds->Lookup("NAZEV", "Nový", "ID").toInt(), 6);
    EXPECT_TRUE(ds->Locate("NAZEV", "Nový"));
    EXPECT_EQ(ds->RecNo(), 5);
    // Filtered-out records are not found; the first match in the current order is.
    ds->SetFilter("ID > 3");
    ds->SetFiltered(true);
    EXPECT_FALSE(ds->Locate("NAZEV", "Ananas"));
    ds->SetFiltered(false);
    // CENA 12 belongs to IDs 2 and 5. With ID descending, 5 comes first, and Locate stops at the
    // first match.
    ds->SetSort("ID DESC");
    EXPECT_TRUE(ds->Locate("CENA", 12));
    EXPECT_EQ(ds->Value("ID").toInt(), 5);
}

TEST_F(DataSetTest, PostUpdatesInsertsAndDeletesByPrimaryKey)
{
    auto ds = openTable("ZBOZI");
    ASSERT_TRUE(ds->Locate("ID", 2));
    ds->Edit();
    ds->SetValue("CENA", "13,5"); // text in the regional form
    ds->SetValue("DATUM", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    // While editing, Value reads the edit buffer, so the regional "13,5" already reads as 13.5.
    EXPECT_EQ(ds->Value("CENA").toDouble(), 13.5) << "the edit buffer shows the new value";
    ds->Post();
    EXPECT_EQ(ds->State(), DataSetState::Browse);
    // dbValue reads through a separate query, so this confirms what Post wrote to the table.
    EXPECT_EQ(dbValue("SELECT CENA FROM ZBOZI WHERE ID = 2").toDouble(), 13.5);
    EXPECT_EQ(dbValue("SELECT DATUM FROM ZBOZI WHERE ID = 2").toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(dbValue("SELECT NAZEV FROM ZBOZI WHERE ID = 2").toString(), "brambory") << "untouched fields stay";

    // Insert: the database's default shows after the post.
    ds->Insert();
    ds->SetValue("ID", 10);
    ds->SetValue("NAZEV", "Citron");
    ds->Post();
    EXPECT_EQ(ds->Value("POZN").toString(), "nic");
    EXPECT_EQ(ds->RecordCount(), 6);
    EXPECT_EQ(ds->Value("ID").toInt(), 10);
    EXPECT_EQ(dbValue("SELECT NAZEV FROM ZBOZI WHERE ID = 10").toString(), "Citron");

    // Delete.
    ASSERT_TRUE(ds->Locate("ID", 4));
    const int at = ds->RecNo();
    // The count drops from 6 to 5, and the same record number now holds the record that followed
    // ID 4.
    ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 5);
    EXPECT_EQ(ds->RecNo(), at) << "the cursor moves to the next record";
    EXPECT_FALSE(dbValue("SELECT COUNT(*) FROM ZBOZI WHERE ID = 4").toInt());

    // Cancel restores the record.
    ds->First();
    ds->Edit();
    ds->SetValue("NAZEV", "zrušeno");
    // Cancel discards the buffer, so neither the data set nor the table sees "zrušeno".
    ds->Cancel();
    EXPECT_EQ(ds->Value("NAZEV").toString(), "Auto");
    EXPECT_EQ(dbValue("SELECT NAZEV FROM ZBOZI WHERE ID = 1").toString(), "Auto");
    // Moving on posts a modified record.
    ds->Edit();
    ds->SetValue("MNOZSTVI", 9);
    // Moving off a modified record posts it first. The data set is then back in Browse, so the
    // SetValue that follows throws.
    ds->Next();
    EXPECT_EQ(dbValue("SELECT MNOZSTVI FROM ZBOZI WHERE ID = 1").toDouble(), 9.0);
    EXPECT_THROW(ds->SetValue("NAZEV", "x"), DataError) << "not in edit mode";
}

TEST_F(DataSetTest, AutoIncrementKeyIsReadBackAfterInsert)
{
    // The one existing row takes ID 1. The appended row sets only X, yet after Post the data set
    // shows the generated ID 2 and the STAMP default, and Locate finds the row. This holds even
    // though the data set was opened from a query rather than a table name.
    exec("CREATE TABLE M (ID INTEGER PRIMARY KEY AUTOINCREMENT, X TEXT, STAMP TEXT DEFAULT 'new')");
    exec("INSERT INTO M (X) VALUES ('a')");
    auto ds = openQuery("SELECT * FROM M");
    ds->Append();
    ds->SetValue("X", "b");
    ds->Post();
    EXPECT_EQ(ds->Value("ID").toInt(), 2);
    EXPECT_EQ(ds->Value("STAMP").toString(), "new");
    EXPECT_TRUE(ds->Locate("ID", 2));
}

TEST_F(DataSetTest, TableWithoutKeyUpdatesByOriginalValues)
{
    exec("CREATE TABLE NK (A INTEGER, B TEXT, C REAL)");
    // NK has no primary key. Rows 1 and 2 differ only in B and C, and the last two rows are
    // identical, so a WHERE built from every original value matches two rows.
    exec("INSERT INTO NK VALUES (1,'x',NULL),(1,'y',2.5),(2,'dup',1),(2,'dup',1)");
    auto ds = openTable("NK");
    ASSERT_TRUE(ds->Locate("B", "x"));
    ds->Edit();
    ds->SetValue("C", 7);
    ds->Post(); // WHERE A = 1 AND B = 'x' AND C IS NULL
    EXPECT_EQ(dbValue("SELECT C FROM NK WHERE B = 'x'").toDouble(), 7.0);
    EXPECT_EQ(dbValue("SELECT C FROM NK WHERE B = 'y'").toDouble(), 2.5);

    // Two identical rows: the post is refused and nothing is written.
    ASSERT_TRUE(ds->Locate("B", "dup"));
    ds->Edit();
    ds->SetValue("A", 3);
    EXPECT_THROW(ds->Post(), DataError);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    ds->Cancel();
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM NK WHERE A = 3").toInt(), 0);
    EXPECT_THROW(ds->Delete(), DataError);
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM NK").toInt(), 4);

    // A row changed behind the data set's back cannot be located.
    exec("UPDATE NK SET B = 'changed' WHERE B = 'y'");
    ASSERT_TRUE(ds->Locate("B", "y"));
    ds->Edit();
    ds->SetValue("C", 1);
    EXPECT_THROW(ds->Post(), DataError);
}

TEST_F(DataSetTest, RefusedPostKeepsTheEditAndWritesNothing)
{
    // The unique index makes "Auto", which ID 1 already has, a refused value later on.
    exec("CREATE UNIQUE INDEX ZBOZI_NAZEV ON ZBOZI(NAZEV)");
    auto ds = openTable("ZBOZI");
    ds->Append();
    ds->SetValue("ID", 20);
    try {
        // NAZEV is unset. The error message carries the constraint text, which the catch block
        // checks for.
        ds->Post(); // NAZEV is NOT NULL
        FAIL() << "the post must be refused";
    } catch (const DataError& e) {
        EXPECT_TRUE(e.message().contains("NOT NULL")) << e.message().toStdString();
    }
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    EXPECT_EQ(ds->Value("ID").toInt(), 20) << "the typed values stay";
    ds->SetValue("NAZEV", "Auto"); // breaks the unique index
    EXPECT_THROW(ds->Post(), DataError);
    // The unique-index refusal also leaves the count at 5. The third Post, with a new name, raises
    // it to 6.
    EXPECT_EQ(ds->RecordCount(), 5);
    ds->SetValue("NAZEV", "Zelí");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 6);

    ds->First();
    ds->Edit();
    // ID 2 already exists, so the changed primary key is refused. The record stays in Edit, Cancel
    // restores ID 1 and the table still has 6 rows.
    ds->SetValue("ID", 2); // duplicate primary key
    EXPECT_THROW(ds->Post(), DataError);
    EXPECT_EQ(ds->State(), DataSetState::Edit);
    ds->Cancel();
    EXPECT_EQ(ds->Value("ID").toInt(), 1);
    EXPECT_EQ(dbValue("SELECT COUNT(*) FROM ZBOZI").toInt(), 6);
    EXPECT_THROW(ds->SetValue("ID", "x"), DataError) << "a value the field cannot take";
}

TEST_F(DataSetTest, QueriesStatementsAndErrors)
{
    // A data set built directly on the connection. AddSql adds one line at a time, and CommandText
    // joins the lines with "\r\n".
    auto q = std::make_unique<DataSet>(&conn);
    q->AddSql("SELECT NAZEV, CENA * 2 AS DVOJ, 'k' AS K");
    q->AddSql("FROM ZBOZI WHERE CENA IS NOT NULL");
    q->AddSql("ORDER BY ID");
    q->Open();
    // The NULL CENA of ID 3 is excluded, leaving 4 rows.
    EXPECT_EQ(q->RecordCount(), 4);
    EXPECT_EQ(q->FieldTypeOf(1), FieldType::Float);
    // CENA * 2 is typed Float, and the first row's 1500.5 × 2 = 3001 shows with no decimal part.
    EXPECT_EQ(q->Text("DVOJ"), "3001");
    EXPECT_EQ(q->CommandText(), "SELECT NAZEV, CENA * 2 AS DVOJ, 'k' AS K\r\nFROM ZBOZI WHERE CENA IS NOT NULL\r\nORDER BY ID");

    // A statement the database refuses: an error, the data set stays closed and usable.
    DataSet bad(&conn);
    // After the refused Open the data set is inactive. ClearSql and new lines make the same object
    // open normally.
    bad.AddSql("SELECT * FROM Nowhere");
    EXPECT_THROW(bad.Open(), DataError);
    EXPECT_FALSE(bad.Active());
    bad.ClearSql();
    bad.AddSql("SELECT COUNT(*) AS N FROM ZBOZI");
    bad.Open();
    EXPECT_EQ(bad.Value("N").toInt(), 5);

    // A join has no single base table to post to.
    exec("CREATE TABLE SKLAD (ID INTEGER PRIMARY KEY, ZBOZI_ID INTEGER)");
    exec("INSERT INTO SKLAD VALUES (1, 1)");
    auto j = openQuery("SELECT Z.NAZEV, S.ID FROM ZBOZI Z JOIN SKLAD S ON S.ZBOZI_ID = Z.ID");
    // The join's row has no single base table, so Post throws; Cancel then leaves edit mode.
    j->Edit();
    j->SetValue("NAZEV", "x");
    EXPECT_THROW(j->Post(), DataError);
    j->Cancel();

    // A table name in brackets (as a workbook sheet is written) and quoting.
    exec("CREATE TABLE [List 1$] (A INTEGER)");
    exec("INSERT INTO [List 1$] VALUES (4)");
    // The name contains a space and '$'. openTable finds it whether or not the caller adds the
    // brackets.
    EXPECT_EQ(openTable("[List 1$]")->Value("A").toInt(), 4);
    EXPECT_EQ(openTable("List 1$")->Value("A").toInt(), 4);
    DataSet missing(&conn);
    missing.SetTableName("NoSuchTable");
    // Both an unknown table and a data set with no connection fail in Open with DataError.
    EXPECT_THROW(missing.Open(), DataError);

    DataSet noConn;
    noConn.SetTableName("ZBOZI");
    EXPECT_THROW(noConn.Open(), DataError);
}

TEST_F(DataSetTest, LooselyTypedColumnsKeepEveryValue)
{
    // SQLite lets a column hold any value: the field widens instead of losing one.
    exec("CREATE TABLE LOOSE (N INTEGER, D DATE, U)");
    // N holds 1 and 2.5, so it widens to Float and shows "2,5". D holds a date-like text and
    // 'tomorrow', so it becomes Text and keeps "2024-05-01" as written. U has no declared type and
    // mixes 5 and 'text', so it becomes Text. NULL shows as "" in every column.
    exec("INSERT INTO LOOSE VALUES (1, '2024-05-01', 5), (2.5, 'tomorrow', 'text'), (NULL, NULL, NULL)");
    auto ds = openTable("LOOSE");
    EXPECT_EQ(ds->FieldTypeOf(0), FieldType::Float);
    EXPECT_EQ(ds->FieldTypeOf(1), FieldType::Text);
    EXPECT_EQ(ds->FieldTypeOf(2), FieldType::Text);
    EXPECT_EQ(column(*ds, "N"), (QStringList{"1", "2,5", ""}));
    EXPECT_EQ(column(*ds, "D"), (QStringList{"2024-05-01", "tomorrow", ""}));
    EXPECT_EQ(column(*ds, "U"), (QStringList{"5", "text", ""}));
}

TEST_F(DataSetTest, DisabledControlsHearNothingUntilEnabled)
{
    auto ds = openTable("ZBOZI");
    QList<int> moved;
    int reset = 0;
    QObject::connect(ds.get(), &DataSet::cursorMoved, [&](int pos) { moved << pos; });
    QObject::connect(ds.get(), &DataSet::dataReset, [&] { ++reset; });
    // While controls are disabled, neither the whole scan nor the re-sort emits a signal.
    ds->DisableControls();
    for (ds->First(); !ds->Eof(); ds->Next()) {
    }
    ds->SetSort("NAZEV");
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(reset, 0);
    EXPECT_TRUE(ds->ControlsDisabled());
    // Enabling emits exactly one dataReset and one cursorMoved for everything that happened in
    // between. After that, each Next emits again; here the position carried is 1.
    ds->EnableControls();
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(moved.count(), 1);
    ds->Next();
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(moved.last(), 1);
}

TEST_F(DataSetTest, NewRecordsInAFilteredSortedViewStayWhereTheyWereEntered)
{
    auto ds = openTable("ZBOZI");
    // With ID < 5 the names are Auto, brambory, Ananas and Banán. Descending order gives brambory,
    // Banán, Auto, Ananas, so lowercase 'b' sorts above uppercase letters.
    ds->SetSort("NAZEV DESC");
    ds->SetFilter("ID < 5");
    ds->SetFiltered(true);
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"2", "4", "1", "3"}));
    // Record 2 is ID 4. Insert opens a row before it, which DisplayRowCount includes and
    // RecordCount does not.
    ds->SetRecNo(2);
    ds->Insert(); // before the current record
    EXPECT_EQ(ds->DisplayRowCount(), 5);
    EXPECT_EQ(ds->RecordCount(), 4) << "the new record counts once it is posted";
    ds->SetValue("ID", 7);
    ds->SetValue("NAZEV", "Mrkev");
    ds->Post();
    // The posted record keeps position 2, so ID 4 moves to record 3.
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"2", "7", "4", "1", "3"}));
    EXPECT_TRUE(ds->Locate("ID", 4));
    EXPECT_EQ(ds->RecNo(), 3);
    // A cancelled insert leaves the view as it was.
    ds->First();
    ds->Insert();
    ds->Cancel();
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"2", "7", "4", "1", "3"}));
    // Re-ordering applies the filter again: the new record does not pass it.
    ds->SetSort("ID");
    EXPECT_EQ(column(*ds, "ID"), (QStringList{"1", "2", "3", "4"}));
    ds->SetFiltered(false);
    EXPECT_EQ(column(*ds, "ID").last(), "7");

    // Edit on an empty data set appends.
    ds->SetFilter("ID > 100");
    ds->SetFiltered(true);
    EXPECT_TRUE(ds->IsEmpty());
    // Edit on an empty view switches to Insert, and Delete with no record throws.
    ds->Edit();
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    ds->Cancel();
    EXPECT_THROW(ds->Delete(), DataError);
}

TEST_F(DataSetTest, EditReadsTheStoredRowUntilAFieldIsAssigned)
{
    // Counts the UPDATEs that reach the table.
    exec("CREATE TABLE LOG (N INTEGER)");
    exec("INSERT INTO LOG VALUES (0)");
    // The trigger adds 1 to LOG.N for every UPDATE that reaches ZBOZI, so N counts the writes that
    // Post performs.
    exec("CREATE TRIGGER ZBOZI_U AFTER UPDATE ON ZBOZI BEGIN UPDATE LOG SET N = N + 1; END");
    auto ds = openTable("ZBOZI");
    ASSERT_TRUE(ds->Locate("ID", 1));
    ds->Edit();
    EXPECT_EQ(ds->Value("NAZEV").toString(), "Auto");
    EXPECT_EQ(ds->Text("CENA"), "1500,5");
    // Before any assignment the edit shows the stored row, both through the named accessors and
    // through TextAt at the current position.
    EXPECT_EQ(ds->TextAt(ds->CurrentPosition(), 1), "Auto");

    // Values equal to the stored ones after conversion are not assigned.
    struct Case {
        const char* field;
        QVariant value;
        bool changes;
    };
    // The cases run in order against a value that changes as they go. Each value is converted to
    // the field's type and compared with the stored value, or with the last assigned value once
    // the field has one. So "auto", the NULL MNOZSTVI and the empty POZN are assigned and stay
    // assigned.
    const Case cases[] = {
        {"NAZEV", QString("Auto"), false},
        {"CENA", QString("1500,5"), false},  // regional text to money
        {"MNOZSTVI", 2.25, false},
        {"ID", QString("1"), false},           // text to integer
        {"POZN", QVariant(), false},           // Null stays Null
        {"POZN", QVariant(QMetaType::fromType<QString>()), false}, // a typed Null is Null too
        {"AKTIVNI", true, false},
        {"NAZEV", QString("auto"), true},      // letter case counts
        {"MNOZSTVI", QVariant(), true},
        {"POZN", QString(""), true},           // empty text is not Null
    };
    // SetValueIfChanged returns true only when it actually assigned the value.
    for (const Case& c : cases)
        EXPECT_EQ(ds->SetValueIfChanged(ds->FieldIndex(c.field), c.value), c.changes) << c.field << " " << c.value.toString().toStdString();
    // Once assigned, a field compares with its new value.
    EXPECT_FALSE(ds->SetValueIfChanged(ds->FieldIndex("NAZEV"), QString("auto")));
    // "jedna" cannot become an integer, so this throws instead of returning false.
    EXPECT_THROW(ds->SetValueIfChanged(ds->FieldIndex("ID"), QString("jedna")), DataError);
    EXPECT_EQ(ds->Value("NAZEV").toString(), "auto");
    EXPECT_TRUE(ds->Value("MNOZSTVI").isNull());
    ds->Post();
    EXPECT_EQ(dbValue("SELECT NAZEV || '|' || quote(MNOZSTVI) || '|' || quote(POZN) || '|' || CENA FROM ZBOZI WHERE ID = 1").toString(),
              "auto|NULL|''|1500.5");
    EXPECT_EQ(dbValue("SELECT N FROM LOG").toInt(), 1);

    // An edit that assigns nothing different writes nothing.
    ds->Edit();
    // Neither SetValue with the value already stored nor an unchanged CENA makes Post write
    // anything; LOG stays 1.
    ds->SetValue("NAZEV", "auto");
    EXPECT_FALSE(ds->SetValueIfChanged(ds->FieldIndex("CENA"), 1500.5));
    ds->Post();
    EXPECT_EQ(dbValue("SELECT N FROM LOG").toInt(), 1);
    // Nor does one that changes a field and then changes it back.
    ds->Edit();
    // Both calls return true, since each differs from the value current at the time. The final
    // value equals the stored one, so Post still writes nothing.
    EXPECT_TRUE(ds->SetValueIfChanged(ds->FieldIndex("NAZEV"), QString("jiné")));
    EXPECT_TRUE(ds->SetValueIfChanged(ds->FieldIndex("NAZEV"), QString("auto")));
    ds->Post();
    EXPECT_EQ(dbValue("SELECT N FROM LOG").toInt(), 1);

    // Cancel forgets the assignments; the next edit reads the stored row again.
    ds->Edit();
    ds->SetValue("NAZEV", "pryč");
    ds->Cancel();
    // The new Edit reads the stored "auto" and not the cancelled "pryč".
    ds->Edit();
    EXPECT_EQ(ds->Value("NAZEV").toString(), "auto");
    ds->Cancel();
    EXPECT_THROW(ds->SetValueIfChanged(0, 1), DataError) << "not in edit mode";
}

TEST_F(DataSetTest, TextsOfEveryKindBindAsParameters)
{
    // Several short and long, ASCII and Czech texts in one statement, each read back intact.
    const QStringList texts{"a", "", "Příliš žluťoučký kůň", QString(300, u'x'), "o'neil", QString(40, u'č'), "z"};
    exec("CREATE TABLE T (A TEXT, B TEXT, C TEXT, D TEXT, E TEXT, F TEXT, G TEXT)");
    Params params;
    for (const QString& t : texts)
        params << t;
    for (int round = 0; round < 2; ++round) // the second run uses the kept statement
        EXPECT_EQ(conn.Execute("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?)", params), 1);
    auto q = openQuery("SELECT * FROM T");
    ASSERT_EQ(q->RecordCount(), 2);
    for (q->First(); !q->Eof(); q->Next())
        for (int c = 0; c < texts.size(); ++c)
            EXPECT_EQ(q->Value(c).toString(), texts[c]) << "column " << c;
    // The empty text is stored as an empty string and not as NULL, in both rows.
    EXPECT_EQ(dbValue("SELECT count(*) FROM T WHERE B = '' AND B IS NOT NULL").toInt(), 2);
}

// Assigning fields from another data set's current row, matching the current record, and
// opening in the background.
#include "data_fixture.h"
#include "platform/data/data_error.h"

using namespace platform::data;

namespace {

class DataSetCopyTest : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        // NUM is text at the source and an integer at the destination.
        exec("CREATE TABLE SRC (ID INTEGER PRIMARY KEY, N INTEGER, R REAL, T TEXT, NUM TEXT)");
        exec("CREATE TABLE DST (ID INTEGER PRIMARY KEY, N INTEGER, R REAL, T TEXT, NUM INTEGER)");
        exec("INSERT INTO SRC VALUES (1, 10, 0.5, 'krátký', '7'), (2, NULL, 1.25, '', '8'),"
             "(3, 30, NULL, '" + QString("Příliš žluťoučký kůň úpěl ďábelské ódy. ").repeated(3) + "', NULL),"
             "(4, 40, 2.5, 'x', '9'), (5, -1, -0.0, 'o''neil\\', '12')");
    }
    QVariant dbValue(const QString& sql)
    {
        auto q = openQuery(sql);
        return q->RecordCount() ? q->Value(0) : QVariant();
    }
    // Every cell of a table as SQL literals, a row per line.
    QString dump(const QString& table)
    {
        auto q = openQuery("SELECT quote(ID) || '|' || quote(N) || '|' || quote(R) || '|' || quote(T) || '|' || quote(NUM) FROM "
                           + table + " ORDER BY ID");
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << q->Value(0).toString();
        return rows.join(u'\n');
    }
};

} // namespace

TEST_F(DataSetCopyTest, InsertedRowsHoldTheSourceValues)
{
    // Long, short, empty and Null texts one after another: no text of an earlier row shows
    // through, and the text column converts to the integer one.
    auto src = openTable("SRC");
    auto dst = openTable("DST");
    for (src->First(); !src->Eof(); src->Next()) {
        dst->Append();
        for (int c = 0; c < src->FieldCount(); ++c)
            dst->SetValueFrom(c, *src, c);
        EXPECT_EQ(dst->Value("T"), src->Value("T"));
        dst->Post();
    }
    EXPECT_EQ(dump("DST"), dump("SRC").replace("'7'", "7").replace("'8'", "8").replace("'9'", "9").replace("'12'", "12"));
    // The data set shows what it wrote.
    ASSERT_TRUE(dst->Locate("ID", 3));
    EXPECT_TRUE(dst->Value("R").isNull());
    EXPECT_EQ(dst->Value("NUM").typeId(), QMetaType::UnknownType);
    ASSERT_TRUE(dst->Locate("ID", 2));
    EXPECT_EQ(dst->Value("T").toString(), "");
    EXPECT_FALSE(dst->IsNull(dst->FieldIndex("T"))) << "empty text is not Null";

    // A new record starts empty, whatever the last one held.
    dst->Append();
    dst->SetValue("ID", 6);
    EXPECT_TRUE(dst->IsNull(dst->FieldIndex("T")));
    dst->Post();
    EXPECT_EQ(dbValue("SELECT quote(T) || quote(N) FROM DST WHERE ID = 6").toString(), "NULLNULL");

    // A source being edited gives its edited value; an unknown field and a data set that is
    // not editing are errors.
    ASSERT_TRUE(src->Locate("ID", 1));
    src->Edit();
    src->SetValue("T", "upraveno");
    ASSERT_TRUE(dst->Locate("ID", 1));
    dst->Edit();
    EXPECT_TRUE(dst->SetValueFromIfChanged(dst->FieldIndex("T"), *src, src->FieldIndex("T")));
    EXPECT_EQ(dst->Value("T").toString(), "upraveno");
    EXPECT_THROW(dst->SetValueFrom(0, *src, 99), DataError);
    dst->Cancel();
    src->Cancel();
    EXPECT_THROW(dst->SetValueFrom(0, *src, 0), DataError);
}

TEST_F(DataSetCopyTest, EditWritesOnlyTheCellsThatDiffer)
{
    exec("INSERT INTO DST VALUES (1, 10, 0.5, 'krátký', 7), (4, 41, 2.5, 'X', NULL), (5, -1, 0.0, 'o''neil\\', 12)");
    exec("CREATE TABLE LOG (N INTEGER)");
    exec("INSERT INTO LOG VALUES (0)");
    exec("CREATE TRIGGER DST_U AFTER UPDATE ON DST BEGIN UPDATE LOG SET N = N + 1; END");
    auto src = openTable("SRC");
    auto dst = openTable("DST");
    struct Case {
        int id;
        const char* changed; // the fields reported as assigned
    };
    // Row 1 is equal throughout (NUM after conversion); row 4 differs in N, letter case of T
    // and a Null NUM; row 5 only in the sign of a zero, which compares equal.
    const Case cases[] = {{1, ""}, {4, "N T NUM"}, {5, ""}};
    for (const Case& c : cases) {
        ASSERT_TRUE(src->Locate("ID", c.id));
        ASSERT_TRUE(dst->Locate("ID", c.id));
        dst->Edit();
        QStringList changed;
        for (int f = 0; f < src->FieldCount(); ++f)
            if (dst->SetValueFromIfChanged(f, *src, f))
                changed << dst->FieldName(f);
        EXPECT_EQ(changed.join(u' '), c.changed) << "row " << c.id;
        dst->Post();
    }
    EXPECT_EQ(dbValue("SELECT N FROM LOG").toInt(), 1);
    EXPECT_EQ(dbValue("SELECT quote(N) || quote(T) || quote(NUM) FROM DST WHERE ID = 4").toString(), "40'x'9");
    // Once assigned, a field compares with its assigned value.
    ASSERT_TRUE(src->Locate("ID", 4));
    ASSERT_TRUE(dst->Locate("ID", 4));
    dst->Edit();
    dst->SetValue("T", "jiný");
    EXPECT_TRUE(dst->SetValueFromIfChanged(dst->FieldIndex("T"), *src, src->FieldIndex("T")));
    EXPECT_FALSE(dst->SetValueFromIfChanged(dst->FieldIndex("T"), *src, src->FieldIndex("T")));
    dst->Post();
    EXPECT_EQ(dbValue("SELECT N FROM LOG").toInt(), 1);
}

TEST_F(DataSetCopyTest, RecordMatchesComparesTheCurrentRecordOnly)
{
    auto ds = openTable("SRC");
    ASSERT_TRUE(ds->Locate("ID", 4));
    struct Case {
        const char* fields;
        QVariant values;
        bool matches;
    };
    const Case cases[] = {
        {"ID", 4, true},
        {"ID", QString("4"), true}, // converted to the field's type
        {"ID", 5, false},           // another record's key
        {"ID", QString("čtyři"), false},
        {"ID;T", QVariantList{4, "x"}, true},
        {"ID;T", QVariantList{4, "X"}, false},
        {"NUM", QVariant(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ds->RecordMatches(c.fields, c.values), c.matches) << c.fields << " " << c.values.toString().toStdString();
    EXPECT_EQ(ds->RecNo(), 4) << "the cursor stays";
    EXPECT_THROW(ds->RecordMatches("ID;T", QVariantList{4}), DataError);
    ds->PrepareLocate("T;ID"); // an index built ahead finds what Locate finds
    EXPECT_TRUE(ds->Locate("T;ID", QVariantList{"x", 4}));
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_THROW(ds->PrepareLocate("NOPE"), DataError);
    ds->PrefetchLocate("ID", 2); // a hint only: the cursor stays
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_THROW(ds->PrefetchLocate("NOPE", 2), DataError);
    ds->Edit();
    EXPECT_FALSE(ds->RecordMatches("ID", 4)) << "only while browsing";
    ds->Cancel();

    // After an edit of another field the key still finds its record; after a key edit the
    // old key finds nothing.
    ds->Edit();
    ds->SetValue("T", "y");
    ds->Post();
    EXPECT_TRUE(ds->Locate("ID", 1));
    EXPECT_TRUE(ds->Locate("ID", 4));
    ds->Edit();
    ds->SetValue("ID", 14);
    ds->Post();
    EXPECT_FALSE(ds->Locate("ID", 4));
    EXPECT_TRUE(ds->Locate("ID", 14));
    EXPECT_TRUE(ds->RecordMatches("ID;T", QVariantList{14, "y"}));
}

TEST_F(DataSetCopyTest, OpeningInTheBackgroundGivesWhatOpenGives)
{
    // Enough rows for the fetch to outlast the work done meanwhile on another connection.
    exec("CREATE TABLE BIG (ID INTEGER PRIMARY KEY, T TEXT)");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
         "INSERT INTO BIG SELECT i, 'řádek ' || i FROM n");
    Connection other;
    other.SetConnectionString("Provider=SQLite;Data Source=" + path);
    other.Open();

    DataSet ds(&conn);
    ds.SetTableName("BIG");
    ds.BeginOpen();
    EXPECT_FALSE(ds.Active());
    DataSet dst(&other);
    dst.SetTableName("DST");
    dst.Open(); // meanwhile, on another connection
    ds.FinishOpen();
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 20000);
    EXPECT_EQ(ds.RecNo(), 1);
    ASSERT_TRUE(ds.Locate("ID", 12345));
    EXPECT_EQ(ds.Value("T").toString(), "řádek 12345");
    ds.FinishOpen(); // open already: nothing happens
    EXPECT_EQ(ds.RecNo(), 12345);

    // A failing statement fails at the finish, with Open's message, and leaves it closed.
    DataSet bad(&conn);
    bad.AddSql("SELECT * FROM NOWHERE");
    QString openMessage, finishMessage;
    try {
        bad.Open();
    } catch (const DataError& e) {
        openMessage = e.message();
    }
    bad.BeginOpen();
    try {
        bad.FinishOpen();
    } catch (const DataError& e) {
        finishMessage = e.message();
    }
    EXPECT_FALSE(openMessage.isEmpty());
    EXPECT_EQ(finishMessage, openMessage);
    EXPECT_FALSE(bad.Active());
    EXPECT_EQ(bad.FieldCount(), 0);

    // Closed or destroyed while fetching: the rows are dropped.
    ds.Close();
    ds.BeginOpen();
    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 20000);
    auto gone = std::make_unique<DataSet>(&conn);
    gone->SetTableName("BIG");
    gone->BeginOpen();
    gone.reset();
    // Without a statement the begin throws at once, as Open does; so does the finish.
    DataSet empty(&conn);
    EXPECT_THROW(empty.BeginOpen(), DataError);
    EXPECT_THROW(empty.FinishOpen(), DataError);
}

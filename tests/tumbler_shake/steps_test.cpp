// The E and I steps through whole template runs: keys, mapping, constants, the automatic
// field list and slave tables.
#include "tests/tumbler_shake/shake_fixture.h"
#include "tumbler/engine/shake_open.h"
#include "tumbler/engine/shake_steps.h"
#include "tumbler/engine/template_loader.h"

namespace {

const QStringList kKeyed{"[EDITONFIELDS];OrderNo", "[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                         "[MIXFIELD];Customer;Customer", "[MIXFIELD];Amount;Amount", "[USEDUMP]"};

TEST_F(ShakeTest, EditAndInsertOnTheSameKey)
{
    MakeOrders(4, {"INSERT INTO Orders VALUES (2, 'old', 1, 'keep')", "INSERT INTO Orders VALUES (4, 'old', 1, 'keep')"});
    const ShakeOutcome o = Run(WriteTemplate("t.qbt", Head() + kKeyed));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.dump, "load 00, open 00\r\nE:1 AA\r\nI:2 AA\r\nE:3 AA\r\nI:4 AA");
    EXPECT_EQ(o.eCount, 4);
    EXPECT_EQ(o.iCount, 4);
    EXPECT_EQ(o.mixed, 4);
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo"),
              QStringList({"1|C1|10|<null>", "2|C2|20|keep", "3|C3|30|<null>", "4|C4|40|keep"}));
}

TEST_F(ShakeTest, UnchangedRowsAreNotWrittenAndConstantsAlwaysAre)
{
    // Rows 1 and 2 already match the source Customer and row 3 does not. The trigger logs every
    // UPDATE into Updates, so its rows show which E steps wrote.
    MakeOrders(3, {"INSERT INTO Orders VALUES (1, 'C1', 10, 'src')", "INSERT INTO Orders VALUES (2, 'C2', 20, 'src')",
                   "INSERT INTO Orders VALUES (3, 'other', 30, 'src')",
                   "CREATE TABLE Updates (OrderNo INTEGER)",
                   "CREATE TRIGGER OnUpdate AFTER UPDATE ON Orders BEGIN INSERT INTO Updates VALUES (new.OrderNo); END"});
    ShakeOutcome o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                                                                    "[MIXFIELD];Customer;Customer"}));
    EXPECT_EQ(o.result, 0);
    // mixed counts all three rows, though only one of them is written.
    EXPECT_EQ(o.mixed, 3);
    EXPECT_EQ(SqlRows(dst, "SELECT OrderNo FROM Updates"), QStringList({"3"})); // only the changed row

    // A constant is assigned by every E step; rows already holding it stay as they are.
    o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                                                       "[MIXVALUE];Note;fixed;STVSTRING", "[MIXVALUE];Amount;7;stvnumber"}));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.mixed, 3);
    // The lower-case stvnumber tag is accepted like STVNUMBER: Amount becomes 7 in every row.
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo"),
              QStringList({"1|C1|7|fixed", "2|C2|7|fixed", "3|C3|7|fixed"}));
    // Every row already holds the constant, so no UPDATE fires, yet mixed still counts 3.
    o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                                                       "[MIXVALUE];Note;fixed;STVSTRING"}));
    EXPECT_EQ(o.mixed, 3);
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Updates"), "4"); // 1 + 3 + none
}

TEST_F(ShakeTest, KeyWithoutMixEntryIsNeverApplicable)
{
    MakeOrders(2, {"INSERT INTO Orders VALUES (1, 'x', 1, 'n')"});
    // OrderNo is a key with no mix entry, so even row 1, which exists in the destination, gives AA
    // from its E step and nothing is mixed.
    const ShakeOutcome o = Run(WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo", "[MIXFIELD];Customer;Customer",
                                                                          "[USEDUMP]"}));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.eCount, 2);
    EXPECT_EQ(o.mixed, 0);
    EXPECT_EQ(o.dump, "load 00, open 00\r\nE:1 AA\r\nE:2 AA");
}

TEST_F(ShakeTest, FieldListWithExclusions)
{
    const QString ddl = "CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Customer TEXT, Amount INTEGER, "
                        "Note TEXT, Secret TEXT, Extra TEXT)";
    SqlExec(src, {ddl, "INSERT INTO Orders VALUES (1, 'C1', 10, 'n1', 's1', 'e1')"});
    SqlExec(dst, {ddl, "INSERT INTO Orders VALUES (2, 'C2', 20, 'n2', 's2', 'e2')"});
    // [USEFIELDLIST] adds the missing entries. The expected rows show Note and Extra (unused) and
    // Secret (named in [INDEXFIELDS]) left NULL, and Customer takes the constant rather than the
    // source C1.
    const ShakeOutcome o = Run(WriteTemplate(
        "t.qbt", Head() + QStringList{"[INSERTONFIELDS];OrderNo", "[USEFIELDLIST]", "[UNUSEDFIELDS];Note;Extra",
                                      "[INDEXFIELDS];Secret;;;", "[MIXVALUE];Customer;fixed;STVSTRING"}));
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.mixed, 1);
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo"),
              QStringList({"1|fixed|10|<null>|<null>|<null>", "2|C2|20|n2|s2|e2"}));

    // The automatic entries come after the template's own, in the destination's field order.
    TShakeRec rec;
    ASSERT_EQ(LoadShakeTemplate(WriteTemplate("u.qbt", Head() + QStringList{"[USEFIELDLIST]", "[UNUSEDFIELDS];Note",
                                                                            "[MIXFIELD];Amount;Customer"}),
                                rec),
              0);
    // AddFieldListEntries runs after OpenShake, because the entries follow the destination's
    // fields. CloseShake ends the session opened here.
    ASSERT_EQ(OpenShake(dm, rec), 0);
    AddFieldListEntries(dm, rec);
    QStringList entries;
    for (int i = 0; i < rec.mixList.mixCount; ++i)
        entries << rec.mixList.mixItems[size_t(i)].destField + "=" + rec.mixList.mixItems[size_t(i)].srcField;
    // Amount already has a template entry, so no Amount=Amount is added. Customer=Customer is
    // added although Customer is a source field elsewhere, so entries are matched by destination
    // field. Note is left out by [UNUSEDFIELDS].
    EXPECT_EQ(entries, QStringList({"Amount=Customer", "OrderNo=OrderNo", "Customer=Customer", "Secret=Secret",
                                    "Extra=Extra"}));
    // The lookup is by destination field name and is case-sensitive, so amount finds nothing and
    // gives an empty string.
    EXPECT_EQ(SourceFieldOf(rec, "Amount"), "Customer");
    EXPECT_EQ(SourceFieldOf(rec, "amount"), "");
    CloseShake(dm);
}

TEST_F(ShakeTest, MissingSourceFieldsAndUnconvertedConstants)
{
    MakeOrders(2, {"INSERT INTO Orders VALUES (1, 'x', 1, 'n')"});
    const QStringList base = Head() + QStringList{"[EDITONFIELDS];OrderNo", "[INSERTONFIELDS];OrderNo",
                                                  "[MIXFIELD];OrderNo;OrderNo", "[MIXFIELD];Customer;Customer",
                                                  "[USEDUMP]"};
    // Each odd entry is one the steps cannot fill: a source field that does not exist, or a
    // currency constant abc that does not convert.
    for (const QString& odd : {QStringLiteral("[MIXFIELD];Note;NoSuchField"), QStringLiteral("[MIXVALUE];Amount;abc;STVCURRENCY")}) {
        // Keeps only row 1, so each pass starts from the same destination, even after the
        // [IGNORELISTLENDIFF] run has inserted row 2.
        SqlExec(dst, {"DELETE FROM Orders WHERE OrderNo <> 1"});
        ShakeOutcome o = Run(WriteTemplate("t.qbt", base + QStringList{odd}));
        EXPECT_EQ(o.result, srInsertFailed) << odd.toStdString();
        EXPECT_EQ(o.dump, "load 00, open 00\r\nI:1 AA\r\nE:2 AA\r\nI:2 01") << odd.toStdString();
        EXPECT_EQ(o.mixed, 1); // the E step of row 1 skips the odd entry
        EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Orders"), "1");

        o = Run(WriteTemplate("t.qbt", base + QStringList{odd, "[IGNORELISTLENDIFF]"}));
        EXPECT_EQ(o.result, 0) << odd.toStdString();
        EXPECT_EQ(o.mixed, 2);
        EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders WHERE OrderNo = 2"), QStringList({"2|C2|<null>|<null>"}));
    }
}

// Master rows linked to detail rows by a text that holds an apostrophe and a backslash.
class SlaveTest : public ShakeTest {
protected:
    // Items links to Orders by the text Cust = Customer, not by key. Source item 5 has no order
    // yet, and destination item 103 holds 'O', a prefix of O'Neil.
    void SetUp() override
    {
        const QStringList ddl{"CREATE TABLE Orders (OrderNo INTEGER PRIMARY KEY, Customer TEXT)",
                              "CREATE TABLE Items (ItemId INTEGER PRIMARY KEY AUTOINCREMENT, Cust TEXT, Qty INTEGER)"};
        SqlExec(src, ddl + QStringList{"INSERT INTO Orders VALUES (1, 'O''Neil')", "INSERT INTO Orders VALUES (2, 'back\\slash')",
                                       "INSERT INTO Orders VALUES (3, 'Plain')", "INSERT INTO Orders VALUES (4, 'Nobody')",
                                       "INSERT INTO Items VALUES (1, 'O''Neil', 5)", "INSERT INTO Items VALUES (2, 'O''Neil', 6)",
                                       "INSERT INTO Items VALUES (3, 'back\\slash', 7)", "INSERT INTO Items VALUES (4, 'Nobody', 8)",
                                       "INSERT INTO Items VALUES (5, 'x'' OR ''1''=''1', 9)"});
        SqlExec(dst, ddl + QStringList{"INSERT INTO Orders VALUES (1, 'O''Neil')", "INSERT INTO Orders VALUES (4, 'Nobody')",
                                       "INSERT INTO Items VALUES (100, 'O''Neil', 1)", "INSERT INTO Items VALUES (101, 'O''Neil', 2)",
                                       "INSERT INTO Items VALUES (102, 'Other', 3)", "INSERT INTO Items VALUES (103, 'O', 4)"});
    }
    QStringList Template() const
    {
        return SqliteTemplateHead(src, "Orders", dst, "Orders")
            + QStringList{"[EDITONFIELDS];OrderNo", "[INSERTONFIELDS];OrderNo", "[MIXFIELD];OrderNo;OrderNo",
                          "[MIXFIELD];Customer;Customer", "[SLAVETABLES];Items;Items",
                          "[SLAVELINKS];Customer;Cust;Customer;Cust;STVSTRING", "[INDEXFIELDS];;ItemId;;", "[USEDUMP]"};
    }
};

TEST_F(SlaveTest, DeleteAndCopyByTextLinks)
{
    const ShakeOutcome o = Run(WriteTemplate("t.qbt", Template()));
    // Row 4 exists without destination slave rows: nothing to delete gives 0x04.
    EXPECT_EQ(o.dump, "load 00, open 00\r\nI:1 AA\r\nE:2 AA\r\nE:3 AA\r\nE:4 04\r\nI:4 AA");
    // Row 4's 04 alone makes the result srEditFailed, yet its source item (Nobody|8) is still
    // copied, and row 4 is not counted in mixed.
    EXPECT_EQ(o.result, srEditFailed);
    EXPECT_EQ(o.mixed, 3);
    // Row 1's E step deleted items 100 and 101 and copied the source items. Other and O remain, so
    // the delete matched only the full text O'Neil.
    EXPECT_EQ(SqlRows(dst, "SELECT Cust, Qty FROM Items ORDER BY ItemId"),
              QStringList({"Other|3", "O|4", "O'Neil|5", "O'Neil|6", "back\\slash|7", "Nobody|8"}));
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo"),
              QStringList({"1|O'Neil", "2|back\\slash", "3|Plain", "4|Nobody"}));
    // The slave keys were left to the database.
    EXPECT_EQ(SqlScalar(dst, "SELECT MIN(ItemId) FROM Items WHERE Cust = 'O''Neil'"), "104");
}

TEST_F(SlaveTest, LinkValuesNeverChangeTheStatements)
{
    // A link value written as an SQL condition matches only itself.
    SqlExec(src, {"INSERT INTO Orders VALUES (5, 'x'' OR ''1''=''1')"});
    SqlExec(dst, {"INSERT INTO Orders VALUES (5, 'x'' OR ''1''=''1')"});
    const ShakeOutcome o = Run(WriteTemplate("t.qbt", Template()));
    // E:5 04 means no destination item held that exact text, so the delete removed nothing, and
    // 'Other' survives.
    EXPECT_TRUE(o.dump.endsWith("\r\nE:5 04\r\nI:5 AA")) << o.dump.toStdString();
    EXPECT_EQ(SqlScalar(dst, "SELECT COUNT(*) FROM Items WHERE Cust = 'Other'"), "1");
    // The one match is the source item with Qty 9, which row 5's E step copies despite its 04.
    EXPECT_EQ(SqlRows(dst, "SELECT Qty FROM Items WHERE Cust LIKE 'x%'"), QStringList({"9"}));
}

} // namespace

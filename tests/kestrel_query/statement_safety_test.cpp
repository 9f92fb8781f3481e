// The recognition gate and the safety scan over editor lines.
#include "kestrel/query/statement_safety.h"
#include "tests/support/scripted.h"
#include <gtest/gtest.h>

TEST(IsKnownStatement, LooksAtTheFirstLineOnly)
{
    struct Case {
        QStringList lines;
        bool known;
    } cases[] = {
        {{}, false},
        {{""}, false},
        {{"", "SELECT * FROM T"}, false},         // an empty first line
        {{"-- comment", "SELECT * FROM T"}, false}, // a comment first line
        {{"select * from t"}, true},               // upper-cased first
        {{"-- INSERT later"}, true},                // anywhere in the line
        {{"SELECT*FROM T"}, false},                // the keyword includes its blank
        {{"SELECT"}, false},
        {{"insert into t values (1)"}, true},
        {{"INTO "}, true},
        {{"drop table x"}, true},
        {{"Alter table x add y int"}, true},
        {{"create index i on t(a)"}, true},
        {{"update t set a=1"}, true},
        {{"delete from t"}, true},
        {{"EXEC sp_who"}, false},
        {{"WITH x AS (SELECT 1) SELECT * FROM x"}, true}, // "SELECT " inside
        {{"\tselect\t* from t"}, false},           // a tab is not the blank
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKnownStatement(c.lines), c.known) << c.lines.join("|").toStdString();
}

TEST(ScanStatementSafety, CountsAndVerdicts)
{
    struct Case {
        QStringList lines;
        int S, U, D, W, C, verdict;
    } cases[] = {
        {{"DELETE FROM T"}, 0, 0, 1, 0, 0, 1},
        {{"delete from t"}, 0, 0, 1, 0, 0, 1},
        {{"UPDATE T SET A = 1 WHERE B = 2"}, 0, 1, 0, 1, 0, 0},
        {{"DELETE FROM T WHERE ID IN (SELECT ID FROM U)"}, 1, 0, 1, 1, 0, 2},
        {{"DELETE FROM T", "WHERE ID IN", "(SELECT ID FROM U", "WHERE X = 1)"}, 1, 0, 1, 2, 0, 0},
        // A WHERE that ends its line has no blank after it and does not count.
        {{"DELETE FROM T WHERE", "ID = 1"}, 0, 0, 1, 0, 0, 1},
        // No word boundaries: LAST_UPDATE followed by a blank counts as U; rule 2 overrides rule 1.
        {{"SELECT LAST_UPDATE FROM T"}, 1, 1, 0, 0, 0, 2},
        {{"SELECT LAST_UPDATE, A FROM T"}, 1, 0, 0, 0, 0, 0}, // followed by a comma: no U
        {{"CREATE TABLE X (A INT)"}, 0, 0, 0, 0, 1, 3},
        {{"INSERT INTO T VALUES ('DROP ME')"}, 0, 0, 0, 0, 1, 3}, // inside a string constant
        {{"DROP TABLE X", "DELETE FROM T"}, 0, 0, 1, 0, 1, 3},      // 3 wins over 1
        {{"ALTER TABLE X ADD B INT", "DELETE FROM T WHERE A IN (SELECT A FROM U)"}, 1, 0, 1, 1, 1, 3},
        {{"INSERT INTO T VALUES (1)"}, 0, 0, 0, 0, 0, 0},
        {{"SELECT * FROM T"}, 1, 0, 0, 0, 0, 0},
        {{"SELECT * FROM T WHERE A = 1"}, 1, 0, 0, 1, 0, 0},
        // A line holding a keyword twice counts once.
        {{"DELETE FROM T WHERE A IN (SELECT A FROM U WHERE B IN (SELECT B FROM V))"}, 1, 0, 1, 1, 0, 2},
        {{"DROP TABLE A; CREATE TABLE A (X INT)"}, 0, 0, 0, 0, 1, 3},
        // Only a-z are upper-cased: a keyword with a non-ASCII look-alike is not found.
        {{"updatе t set a = 1"}, 0, 0, 0, 0, 0, 0}, // the "е" is Cyrillic
        {{"UPDATE T SET A = 1", "WHERE", "B = 2"}, 0, 1, 0, 0, 0, 1},
        {{"UPDATE T SET A = (SELECT MAX(A) FROM U)", "WHERE B = 2"}, 1, 1, 0, 1, 0, 2},
        {{"UPDATE T SET A = (SELECT MAX(A) FROM U WHERE C = 1)", "WHERE B = 2"}, 1, 1, 0, 2, 0, 0},
        {{}, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TSafetyScan r = ScanStatementSafety(c.lines);
        const std::string what = c.lines.join("|").toStdString();
        EXPECT_EQ(r.counts.S, c.S) << what;
        EXPECT_EQ(r.counts.U, c.U) << what;
        EXPECT_EQ(r.counts.D, c.D) << what;
        EXPECT_EQ(r.counts.W, c.W) << what;
        EXPECT_EQ(r.counts.C, c.C) << what;
        EXPECT_EQ(r.verdict, c.verdict) << what;
    }
}

TEST(ScanStatementSafety, ScansEveryOneOfThreeHundredLines)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("SELECT A%1 FROM T WHERE B = %1 UNION").arg(i);
    EXPECT_EQ(ScanStatementSafety(lines).verdict, 0);
    lines[289] = QStringLiteral("DROP TABLE X");
    EXPECT_EQ(ScanStatementSafety(lines).verdict, 3);
    lines[289] = QStringLiteral("SELECT 1");
    lines[299] = QStringLiteral("DELETE FROM T");
    const TSafetyScan r = ScanStatementSafety(lines);
    EXPECT_EQ(r.counts.S, 299);
    EXPECT_EQ(r.counts.W, 298);
    EXPECT_EQ(r.verdict, 2);
}

TEST(CheckStatementSafety, AsksOnceWithTheLastVerdictsText)
{
    ScriptedDialogScope scope;
    auto& d = *scope.dialogs;

    EXPECT_TRUE(CheckStatementSafety({"UPDATE T SET A = 1 WHERE B = 2"}));
    EXPECT_TRUE(d.shown.isEmpty()); // no verdict, no question

    d.confirmAnswers.enqueue(false);
    EXPECT_FALSE(CheckStatementSafety({"DELETE FROM T"}));
    ASSERT_EQ(d.shown.size(), 1);
    EXPECT_EQ(d.shown[0].kind, "confirm");
    EXPECT_EQ(d.shown[0].text, QStringLiteral("Query patrně obsahuje příkaz DELETE nebo UPDATE\r\nbez omezujících "
                                              "podmínek (klauzule WHERE);\r\nto může být velmi nebezpečné.\r\n\r\n"
                                              "Opravdu chceš tento příkaz provést?"));

    d.confirmAnswers.enqueue(true);
    EXPECT_TRUE(CheckStatementSafety({"SELECT LAST_UPDATE FROM T"}));
    ASSERT_EQ(d.shown.size(), 2);
    EXPECT_EQ(d.shown[1].text, QStringLiteral("Query patrně obsahuje složený příkaz pro úpravu dat\r\ns vnořeným "
                                              "neomezeným příkazem SELECT (bez klauzule WHERE);\r\nto může být velmi "
                                              "nebezpečné.\r\n\r\nOpravdu chceš tento příkaz provést?"));

    d.confirmAnswers.enqueue(false);
    EXPECT_FALSE(CheckStatementSafety({"DROP TABLE X", "DELETE FROM T"}));
    ASSERT_EQ(d.shown.size(), 3); // one question only, for warning 3
    EXPECT_EQ(d.shown[2].text, QStringLiteral("Query obsahuje příkaz pro změnu struktury databáze\r\n(CREATE, ALTER "
                                              "nebo DROP);\r\nto může způsobit nežádoucí a nevratné změny dat.\r\n\r\n"
                                              "Opravdu chceš tento příkaz provést?"));
}

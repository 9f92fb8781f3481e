// Running the editor's statement from the run button: refusals, result codes, the result view.
#include "kestrel/core/status_panels.h"
#include "kestrel/query/query_runner.h"
#include "platform/ui/data_grid.h"
#include "query_fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TEST_F(QueryTest, RefusedStatementsRunNothingAndLeaveTheAreaHidden)
{
    // A successful run first makes the area visible, so each refused run has to hide it again.
    Run(QStringLiteral("SELECT * FROM T"));
    ASSERT_FALSE(f->queryGB->isHidden());

    // Empty text has its own message. Text starting with a comment line or a blank line is refused
    // without asking. DELETE without WHERE and DROP ask first, and answering No refuses them.
    struct Case {
        QString editor;
        QList<bool> answers; // to the safety question
        QString message;
    } cases[] = {
        {"", {}, QStringLiteral("Žádné tělo příkazu k dispozici")},
        {"-- smaže vše\nDELETE FROM T WHERE ID > 0", {}, QStringLiteral("Příkaz nebyl proveden (chyba..?)")},
        {"\nDELETE FROM T WHERE ID > 0", {}, QStringLiteral("Příkaz nebyl proveden (chyba..?)")},
        {"DELETE FROM T", {false}, QStringLiteral("Příkaz nebyl proveden (chyba..?)")},
        {"DROP TABLE T", {false}, QStringLiteral("Příkaz nebyl proveden (chyba..?)")},
    };
    for (const Case& c : cases) {
        dialogs->shown.clear();
        // Clearing the queue stops an unused answer from one case being consumed by the next.
        dialogs->confirmAnswers.clear();
        for (bool a : c.answers)
            dialogs->confirmAnswers.enqueue(a);
        Run(c.editor);
        EXPECT_EQ(Infos(), QStringList{c.message}) << c.editor.toStdString();
        // The confirm count equals the queued answers, so the first three cases ask nothing.
        EXPECT_EQ(dialogs->texts("confirm").size(), c.answers.size());
        EXPECT_TRUE(f->queryGB->isHidden());
        EXPECT_EQ(f->qGoBtn->text(), "&Go!");
    }
    // Still 57 rows: none of the refused statements ran.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T"), 57);
}

TEST_F(QueryTest, ResultCodesChooseTheMessageAndTheWindowHeight)
{
    struct Case {
        QString statement;
        bool confirm; // a safety question is asked and answered Yes
        QString message; // empty: rows shown
        int height;
    } cases[] = {
        {"SELECT * FROM T WHERE ID < 0", false, QStringLiteral("Zadání nevyhověl žádný záznam..."), 257},
        {"SELECT * FROM T WHERE ID = 5", false, {}, 441},
        {"UPDATE T SET NAZEV = 'x' WHERE ID = 1", false, QStringLiteral("OK [1]"), 257},
        {"UPDATE T SET NAZEV = 'y' WHERE ID <= 12", false, QStringLiteral("OK [12]"), 257},
        {"UPDATE T SET NAZEV = 'z' WHERE ID < 0", false, QStringLiteral("Nebyly provedeny žádné změny."), 257},
        {"UPDATE T SET NAZEV = 'all'", true, QStringLiteral("OK [57]"), 257},
        {"CREATE TABLE X (A INT)", true, QStringLiteral("Spec OK"), 257},
        {"SELECT * FROM T", false, {}, 441},
    };
    // The cases cover each result: a SELECT with no rows gives a message and leaves the area
    // hidden, and an UPDATE reports "OK [n]" with the affected count. Zero affected rows has its
    // own message, DDL gives "Spec OK", and only a SELECT returning rows shows the area at height
    // 441.
    for (const Case& c : cases) {
        dialogs->shown.clear();
        // A Yes is queued only for statements that ask: an UPDATE without WHERE and CREATE.
        if (c.confirm)
            dialogs->confirmAnswers.enqueue(true);
        Run(c.statement);
        const std::string what = c.statement.toStdString();
        EXPECT_EQ(Infos(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << what;
        EXPECT_EQ(f->queryGB->isHidden(), !c.message.isEmpty()) << what;
        EXPECT_EQ(f->ClientHeight(), c.height) << what;
        EXPECT_EQ(f->qGoBtn->text(), "&Go!");
        EXPECT_TRUE(f->qGoBtn->isEnabled());
    }
    // The confirmed UPDATE changed all 57 rows, and table X exists but is empty.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM T WHERE NAZEV = 'all'"), 57);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM X"), 0);
}

TEST_F(QueryTest, TheButtonShowsWaitWhileTheStatementRuns)
{
    QString caption;
    bool enabled = true;
    // Runs while the result message is up, which is still inside the run, so it captures the
    // button's state in mid-run.
    dialogs->onInfo = [&] {
        caption = f->qGoBtn->text();
        enabled = f->qGoBtn->isEnabled();
    };
    Run(QStringLiteral("UPDATE T SET NAZEV = 'x' WHERE ID = 1"));
    EXPECT_EQ(caption, "wait...");
    EXPECT_FALSE(enabled);
    EXPECT_EQ(f->qGoBtn->text(), "&Go!");
    EXPECT_TRUE(f->qGoBtn->isEnabled());
}

TEST_F(QueryTest, ErrorShowsTheStatementAndRestoresTheButton)
{
    Run(QStringLiteral("SELECT * FROM T"));
    ASSERT_EQ(f->ClientHeight(), 441);
    // A two-line statement. The tail shows the editor's line feed quoted as \r\n, followed by a
    // closing \r\n before the bracket.
    Run(QStringLiteral("SELECT *\nFROM NIKDE WHERE A = 1"));
    ASSERT_EQ(Infos().size(), 1);
    const QString text = Infos()[0];
    const QString lead = QStringLiteral("Při provádění příkazu došlo k chybě:\n\r\n\r");
    const QString tail = QStringLiteral("\n\r\n\r[query text:\n\rSELECT *\r\nFROM NIKDE WHERE A = 1\r\n]");
    EXPECT_TRUE(text.startsWith(lead)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(tail)) << text.toStdString();
    // The part between the lead and the tail is the driver's error text.
    const QString error = text.mid(lead.size(), text.size() - lead.size() - tail.size());
    EXPECT_TRUE(error.contains(QStringLiteral("NIKDE"))) << error.toStdString();
    EXPECT_TRUE(f->queryGB->isHidden());
    EXPECT_EQ(f->ClientHeight(), 257);
    EXPECT_EQ(f->qGoBtn->text(), "&Go!");
    EXPECT_TRUE(f->qGoBtn->isEnabled());
    // The query's dataset is left closed after the error.
    EXPECT_FALSE(f->ksxQuery.Active());
}

TEST_F(QueryTest, ErrorMessageWrapsALongStatement)
{
    // 200 characters on one line: broken after the blank at each 80th column.
    QString statement = QStringLiteral("SELECT ");
    // Repeats "A, " past 200 characters, then cuts to 197 and appends "A F" to make exactly 200.
    // The statement fails, so the message quotes it in full.
    while (statement.size() < 200)
        statement += QStringLiteral("A, ");
    statement = statement.left(197) + QStringLiteral("A F"); // 200 characters, no such table
    ASSERT_EQ(statement.size(), 200);
    Run(statement);
    ASSERT_EQ(Infos().size(), 1);
    const QString text = Infos()[0];
    const int at = text.indexOf(QStringLiteral("[query text:\n\r"));
    ASSERT_GE(at, 0);
    // 14 is the length of the marker "[query text:\n\r"; the extra 1 drops the closing bracket.
    const QString shown = text.mid(at + 14, text.size() - at - 15);
    EXPECT_EQ(shown, WrapText(statement + QStringLiteral("\r\n"), 80));
    QStringList lines = shown.split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lines.last().isEmpty()); // the statement's own line end
    lines.removeLast();
    ASSERT_GE(lines.size(), 3);
    for (int i = 0; i + 1 < lines.size(); ++i) {
        // A line breaks after the first separator at or beyond column 80, so every full line is 80
        // to 82 characters long.
        EXPECT_GE(lines[i].size(), 80);
        EXPECT_LE(lines[i].size(), 82); // "A, " repeats: a separator comes within two characters
        EXPECT_TRUE(lines[i].endsWith(u' ') || lines[i].endsWith(u',')) << lines[i].toStdString();
    }
    // Removing the inserted breaks gives back the original statement exactly.
    EXPECT_EQ(QString(shown).remove(QStringLiteral("\r\n")), statement);
}

TEST_F(QueryTest, RunShowingRowsResetsTheResultView)
{
    // Puts every control and remembered value of the result view into a non-default state before
    // the run.
    f->qSearchE->setText("x");
    f->qSearchBtn->setEnabled(true);
    f->qFilterE->setText("ID = 1");
    f->qFilterBtn->setEnabled(true);
    f->qEditChB->setChecked(true);
    f->qAutoSumChB->setChecked(true);
    f->sqlInListChB->setChecked(true);
    f->saveHistBtn->setEnabled(false);
    Wb().lastGridValue = "v";
    Wb().lastItemName = "i";
    Wb().qLastField = "NAZEV";
    Wb().qLastValue = "w";
    Wb().qSortField = "ID";
    Wb().qSortAsc = false;
    // A filter left on the dataset must not hide any of the new rows.
    f->ksxQuery.SetFilter("ID = 2"); // left from an earlier result view

    Run(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    EXPECT_TRUE(Infos().isEmpty());
    EXPECT_FALSE(f->queryGB->isHidden());
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 1. záznam z 57"));
    EXPECT_TRUE(f->qSearchE->text().isEmpty());
    EXPECT_FALSE(f->qSearchBtn->isEnabled());
    EXPECT_TRUE(f->qFilterE->text().isEmpty());
    EXPECT_FALSE(f->qFilterBtn->isEnabled());
    EXPECT_FALSE(f->qEditChB->isChecked());
    EXPECT_FALSE(f->qAutoSumChB->isChecked());
    EXPECT_FALSE(f->sqlInListChB->isChecked());
    EXPECT_TRUE(f->qGrid->ReadOnly());
    EXPECT_TRUE(f->saveHistBtn->isEnabled());
    EXPECT_TRUE(Wb().lastGridValue.isEmpty());
    EXPECT_TRUE(Wb().lastItemName.isEmpty());
    EXPECT_EQ(Wb().qLastField, "NAZEV"); // the sort state and the last cell stay
    EXPECT_EQ(Wb().qLastValue, "w");
    EXPECT_EQ(Wb().qSortField, "ID");
    EXPECT_FALSE(Wb().qSortAsc);
    EXPECT_FALSE(f->ksxQuery.Filtered());
    EXPECT_TRUE(f->ksxQuery.Filter().isEmpty());
    // All 57 rows are visible, with the current record on the first.
    EXPECT_EQ(f->ksxQuery.RecordCount(), 57);
    EXPECT_EQ(f->ksxQuery.RecNo(), 1);
    EXPECT_EQ(f->qGrid->model()->rowCount(), 57);
    EXPECT_EQ(f->ClientHeight(), 441);

    // The next run hides the area first: a refused one leaves it hidden.
    Run(QStringLiteral("-- nic"));
    EXPECT_TRUE(f->queryGB->isHidden());
}

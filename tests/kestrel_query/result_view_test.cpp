// The result area's events: cell clicks, navigator, edit switch, close, and the editor.
#include "kestrel/core/status_panels.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/navigator.h"
#include "query_fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

using platform::ui::NavButton;

TEST_F(QueryTest, CellClickBuildsAQuotedFilterAndRemembersTheValue)
{
    const QString longName = QStringLiteral("POZNAMKA_K_ZAKAZNIKOVI_A_JEHO_OBJEDNAVCE"); // 40 characters
    ASSERT_EQ(longName.size(), 40);
    // A 40-character column name, plus values containing apostrophes, to test quoting in the
    // ready-made filter.
    DM->kskConnect.Execute("CREATE TABLE P (ID INTEGER PRIMARY KEY, NAZEV TEXT, " + longName + " TEXT)");
    DM->kskConnect.Execute("INSERT INTO P VALUES (1, 'Smith', 'a'), (2, 'O''Neil', 'b''c'), (3, 'x', 'y')");
    Run(QStringLiteral("SELECT * FROM P ORDER BY ID"));
    ASSERT_FALSE(f->queryGB->isHidden());

    // ClickCell takes a zero-based row and column; (1, 1) is the NAZEV cell of ID 2. The filter
    // doubles the apostrophe, while the remembered values keep it single.
    f->qGrid->ClickCell(1, 1);
    EXPECT_EQ(f->qFilterE->text(), QStringLiteral("NAZEV = 'O''Neil'"));
    EXPECT_TRUE(f->qFilterBtn->isEnabled());
    EXPECT_EQ(Wb().qLastField, "NAZEV");
    EXPECT_EQ(Wb().qLastValue, "O'Neil");
    EXPECT_EQ(Wb().lastGridValue, "O'Neil");
    // After a click, the position text gains the "dostupných" suffix, which a plain run does not
    // show.
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 2. záznam z 3 dostupných"));

    // The whole name is kept, so the ready-made filter names a column that exists.
    f->qGrid->ClickCell(1, 2);
    EXPECT_EQ(Wb().qLastField, longName);
    EXPECT_EQ(f->qFilterE->text(), longName + QStringLiteral(" = 'b''c'"));
    f->ksxQuery.SetFilter(f->qFilterE->text());
    f->ksxQuery.SetFiltered(true);
    // One row remains, proving the filter names a real column.
    EXPECT_EQ(f->ksxQuery.RecordCount(), 1);

    f->qGrid->ClickCell(0, 0);
    // Even a numeric value is quoted. With the filter on, only ID 2 remains, so row 0 is that row
    // and the position text gains "[filtered]".
    EXPECT_EQ(f->qFilterE->text(), QStringLiteral("ID = '2'"));
    EXPECT_EQ(Wb().lastGridValue, "2");
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 1. záznam z 1 dostupných [filtered]"));
}

TEST_F(QueryTest, NavigatorClickWritesThePosition)
{
    Run(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    EXPECT_FALSE(f->qNvg->IsButtonVisible(NavButton::Refresh));
    EXPECT_EQ(f->qNvg->Hint(NavButton::First), QStringLiteral("první záznam"));
    ASSERT_TRUE(f->qNvg->Press(NavButton::Next));
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 2. záznam z 57 dostupných"));
    ASSERT_TRUE(f->qNvg->Press(NavButton::Last));
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 57. záznam z 57 dostupných"));

    f->ksxQuery.SetFilter("ID > 50");
    f->ksxQuery.SetFiltered(true);
    // The filter ID > 50 leaves IDs 51 to 57: seven rows, and Last goes to the 7th.
    ASSERT_TRUE(f->qNvg->Press(NavButton::Last));
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" 7. záznam z 7 dostupných [filtered]"));

    f->ksxQuery.SetFilter("ID > 100");
    // The handler is called directly because no button can be pressed.
    f->qNvgClick(); // every button is disabled on an empty result
    EXPECT_EQ(f->querySB->PanelText(0), QStringLiteral(" (žádné záznamy)"));
}

TEST_F(QueryTest, EditSwitchAndCloseButton)
{
    Run(QStringLiteral("SELECT * FROM T"));
    ASSERT_TRUE(f->qGrid->ReadOnly());
    f->qEditChB->click();
    EXPECT_FALSE(f->qGrid->ReadOnly());
    f->qEditChB->setChecked(false); // the program's change fires the handler too
    EXPECT_TRUE(f->qGrid->ReadOnly());

    ASSERT_EQ(f->ClientHeight(), 441);
    // Close hides the area, closes the dataset and shrinks the window back to 257.
    f->qcloseBtn->click();
    EXPECT_TRUE(f->queryGB->isHidden());
    EXPECT_FALSE(f->ksxQuery.Active());
    EXPECT_EQ(f->ClientHeight(), 257);
}

TEST_F(QueryTest, EditorEvents)
{
    QWidget* vp = f->qMemo->viewport();
    // Sends synthetic left-button events at (5, 5) to the viewport, which is the widget that
    // receives a QPlainTextEdit's mouse input.
    auto mouse = [&](QEvent::Type t) {
        QMouseEvent e(t, QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    auto leave = [&] {
        // A tab-reason FocusOut counts as leaving the editor; it enables the run button only when
        // the editor holds text.
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f->qMemo, &e);
    };

    EXPECT_TRUE(f->qMemo->tabChangesFocus()); // tabbing out leads to the run button
    f->qGoBtn->setEnabled(true);
    mouse(QEvent::MouseButtonPress);
    mouse(QEvent::MouseButtonRelease);
    EXPECT_FALSE(f->qGoBtn->isEnabled()); // a click into the editor

    leave();
    EXPECT_FALSE(f->qGoBtn->isEnabled()); // empty editor
    f->qMemo->setPlainText("SELECT * FROM T");
    leave();
    EXPECT_TRUE(f->qGoBtn->isEnabled());

    // Window deactivation is no leaving of the editor.
    f->qGoBtn->setEnabled(false);
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f->qMemo, &away);
    EXPECT_FALSE(f->qGoBtn->isEnabled());

    Run(QStringLiteral("SELECT * FROM T"));
    ASSERT_FALSE(f->queryGB->isHidden());
    ASSERT_TRUE(f->saveHistBtn->isEnabled());
    // A double click after a run clears the editor, disables the run and history buttons, hides
    // the area, closes the dataset and restores height 257.
    mouse(QEvent::MouseButtonDblClick);
    EXPECT_TRUE(f->qMemo->toPlainText().isEmpty());
    EXPECT_FALSE(f->qGoBtn->isEnabled());
    EXPECT_FALSE(f->saveHistBtn->isEnabled());
    EXPECT_TRUE(f->queryGB->isHidden());
    EXPECT_FALSE(f->ksxQuery.Active());
    EXPECT_EQ(f->ClientHeight(), 257);
}

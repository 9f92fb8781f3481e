/*
 * Tests the dialog layer while a ScriptedDialogScope puts ScriptedDialogs in place of real boxes.
 * Each dialog call records its text by kind, and each question takes its answer from a queue the
 * test fills beforehand. A question with no queued answer throws UnscriptedDialog and also fails
 * the running test. Guarded and Guard run code and turn any thrown error into the text of an error
 * box. QtFilters and Glyph convert designed filter strings and symbol-font characters.
 */
#include "platform/data/data_error.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/glyphs.h"
#include "platform/ui/guard.h"
#include "tests/support/scripted.h"
#include <QPushButton>
#include <gtest/gtest-spi.h>

using namespace platform::ui;

TEST(ScriptedDialogs, RecordsTextsAndAnswersFromTheQueue)
{
    ScriptedDialogScope scope;
    auto& d = *scope.dialogs;
    d.confirmAnswers << true << false;
    // Answers are used in order, one per question. The empty file name makes the second file
    // dialog report cancel.
    d.fileAnswers << "/tmp/a.csv" << "";
    Dialogs().Info("hotovo");
    EXPECT_TRUE(Dialogs().Confirm("Opravdu?"));
    EXPECT_FALSE(Dialogs().Confirm("A ještě?"));
    FileDialogSpec spec{"vyber soubor", "CSV (*.csv)|*.csv|any file (*.*)|*.*", 2, "csv", "C:\\", ""};
    EXPECT_TRUE(Dialogs().SaveFile(spec));
    EXPECT_EQ(spec.fileName, "/tmp/a.csv");
    EXPECT_FALSE(Dialogs().OpenFile(spec));
    // Without an argument texts() lists every recorded text in call order, including the title of
    // each file dialog.
    EXPECT_EQ(d.texts(), (QStringList{"hotovo", "Opravdu?", "A ještě?", "vyber soubor", "vyber soubor"}));
    EXPECT_EQ(d.texts("confirm"), (QStringList{"Opravdu?", "A ještě?"}));
    EXPECT_EQ(d.fileSpecs.first().filterIndex, 2);
}

TEST(ScriptedDialogs, AnUnscriptedQuestionFailsTheTest)
{
    // The failure is recorded by the scope even though Guarded catches the exception.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogScope scope;
            // Even inside a guard, which swallows the exception, the test fails.
            Guarded([] { Dialogs().Confirm("Smazat vše?"); });
        },
        "unscripted question: Smazat vše?");
    ScriptedDialogs bare;
    // Without a scope, a ScriptedDialogs with empty queues throws for both a confirmation and a
    // file question.
    EXPECT_THROW(bare.Confirm("?"), UnscriptedDialog);
    EXPECT_THROW(bare.OpenFile(*std::make_unique<FileDialogSpec>()), UnscriptedDialog);
}

TEST(HandlerGuard, ThrownErrorsBecomeTheErrorBoxText)
{
    ScriptedDialogScope scope;
    bool after = false;
    // Guarded returns false when the body throws, and the statement after the throw is never
    // reached.
    EXPECT_FALSE(Guarded([&] {
        throw platform::data::DataError("chyba připojení:\n\r[Access denied]");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_FALSE(Guarded([] { throw std::runtime_error("plain"); }));
    EXPECT_FALSE(Guarded([] { throw 42; }));
    EXPECT_TRUE(Guarded([] {}));
    // A DataError and a std exception give their message unchanged. Any other thrown value gives
    // the fixed text "Neznámá chyba".
    EXPECT_EQ(scope.dialogs->texts("error"),
              (QStringList{"chyba připojení:\n\r[Access denied]", "plain", "Neznámá chyba"}));
}

TEST(HandlerGuard, WrapsQtSignalHandlers)
{
    ScriptedDialogScope scope;
    QPushButton button;
    int clicks = 0;
    // Guard wraps the handler so each exception is shown as an error box inside the slot, and the
    // connection still works for the next click.
    QObject::connect(&button, &QPushButton::clicked, Guard([&](bool) {
        ++clicks;
        throw std::runtime_error("handler failed");
    }));
    button.click(); // must not reach the event loop as an exception
    button.click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(scope.dialogs->texts("error"), (QStringList{"handler failed", "handler failed"}));
}

TEST(DialogService, DesignedFilterStringsBecomeQtFilters)
{
    // Each description and pattern pair becomes one Qt filter, with the pattern appended in
    // parentheses even when the description already shows it.
    EXPECT_EQ(QtFilters("MS Excel worksheet file (*.xls)|*.xls|CSV import file (*.csv)|*.csv|any file (*.*)|*.*"),
              (QStringList{"MS Excel worksheet file (*.xls) (*.xls)", "CSV import file (*.csv) (*.csv)", "any file (*.*) (*.*)"}));
    // Semicolons between patterns become spaces.
    EXPECT_EQ(QtFilters("Tabulky|*.xls;*.xlsx"), (QStringList{"Tabulky (*.xls *.xlsx)"}));
    EXPECT_TRUE(QtFilters("").isEmpty());
}

TEST(Glyphs, SymbolFontCaptions)
{
    // Glyph maps a character of a named symbol font to the Unicode character shown in its place.
    EXPECT_EQ(Glyph("Webdings", 'a'), QString::fromUtf8("✓"));
    EXPECT_EQ(Glyph("Webdings", 'q'), QString::fromUtf8("↻"));
    EXPECT_EQ(Glyph("Wingdings", QChar(0xDC)), QString::fromUtf8("⇩"));
    EXPECT_EQ(Glyph("Webdings", 'Z'), "Z"); // no entry: the character itself
}

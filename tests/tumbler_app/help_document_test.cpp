// The delivered help document: readable by the viewer, with its top anchor and every keyword.
#include "platform/ui/html_view.h"
#include "tumbler/engine/template_sections.h"
#include <QFile>
#include <QScrollBar>
#include <gtest/gtest.h>

TEST(HelpDocument, ShowsInTheViewerWithEverySectionKeyword)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral(TUMBLER_HELP_FILE)));
    platform::ui::HtmlView view;
    view.resize(600, 415);
    view.show();
    view.Navigate(QStringLiteral(TUMBLER_HELP_FILE "#results"));
    const int results = view.verticalScrollBar()->value();
    EXPECT_GT(results, 100);
    const QString text = view.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Přehled všech sekcí receptury"))); // decoded as written
    for (int s = 1; s <= kSectionCount; ++s)
        EXPECT_TRUE(text.contains(SectionKeyword(s))) << SectionKeyword(s).toStdString();
    for (const char* word : {"autorun_list.qbl", "TBlog.txt", "end of shake", "PREVMONTH_MDB", "UNTILNOW_SQL",
                             "STVBOOLEAN", "WOY", "load 80", "HOTOVO"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;

    // The "start" anchor is the top of the document (within the page margin).
    view.Navigate(QStringLiteral(TUMBLER_HELP_FILE "#start"));
    EXPECT_LT(view.verticalScrollBar()->value(), 20);
}

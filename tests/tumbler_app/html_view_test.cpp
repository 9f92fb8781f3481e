// The embedded browser and the mixer's help viewer.
#include "../support/scripted.h"
#include "home_scope.h"
#include "platform/ui/html_view.h"
#include "tumbler/app/tb_html.h"
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Writes two windows-1250 pages into the home's help folder. doc.htm has a "start" anchor at the
// top and an "intro" anchor after 200 paragraphs, so jumping to "intro" has to scroll the view.
class HtmlFiles : public ::testing::Test {
protected:
    HtmlFiles()
    {
        QString body;
        // 200 paragraphs make the page much taller than the 200-pixel view, which gives the two
        // anchors clearly different scroll positions.
        for (int i = 0; i < 200; ++i)
            body += QStringLiteral("<p>řádek %1</p>").arg(i);
        HomeScope::WriteLines(scope.home() + "/help/doc.htm",
                              {"<html><head><meta charset=\"windows-1250\"></head><body>",
                               "<a name=\"start\"></a><h1>Nápověda</h1><a href=\"page2.htm\">dál</a>", body,
                               "<a name=\"intro\"></a><p>úvod</p>", body, "</body></html>"});
        HomeScope::WriteLines(scope.home() + "/help/page2.htm", {"<html><head><meta charset=\"windows-1250\"></head><body><p>druhá</p></body></html>"});
    }
    // With no anchor the URL carries no fragment at all, so doc() and doc("intro") compare
    // unequal.
    QUrl doc(const QString& anchor = {}) const
    {
        QUrl u = QUrl::fromLocalFile(scope.home() + "/help/doc.htm");
        if (!anchor.isEmpty())
            u.setFragment(anchor);
        return u;
    }
    HomeScope scope;
};

} // namespace

// Drive C paths map under the scratch "c" folder, with backslashes turned into slashes. A relative
// name resolves against the home, which is the current directory. A trailing "#" keeps an empty
// but present fragment, and http and file URLs come back as given.
TEST(HtmlViewUrl, PathsAnchorsAndAddresses)
{
    HomeScope scope;
    using platform::ui::HtmlView;
    EXPECT_EQ(HtmlView::UrlOf("C:\\help\\a.htm#intro"),
              [&] { QUrl u = QUrl::fromLocalFile(scope.scratch.file("c") + "/help/a.htm"); u.setFragment("intro"); return u; }());
    EXPECT_EQ(HtmlView::UrlOf("b.htm"), QUrl::fromLocalFile(scope.home() + "/b.htm"));
    EXPECT_EQ(HtmlView::UrlOf("/x/c.htm#"), [] { QUrl u = QUrl::fromLocalFile("/x/c.htm"); u.setFragment(""); return u; }());
    EXPECT_EQ(HtmlView::UrlOf("http://example.org/p?q=1#top"), QUrl("http://example.org/p?q=1#top"));
    EXPECT_EQ(HtmlView::UrlOf("file:///x/d.htm"), QUrl("file:///x/d.htm"));
}

TEST_F(HtmlFiles, NavigateFollowsAnchorsAndBackFailsWithoutHistory)
{
    platform::ui::HtmlView view;
    view.resize(400, 200);
    view.show();
    // Back reports failure instead of throwing when nothing was shown before.
    EXPECT_FALSE(view.Back());
    view.Navigate(scope.home() + "/help/doc.htm#intro");
    EXPECT_EQ(view.source(), doc("intro"));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view.toPlainText().contains("Nápověda"));
    EXPECT_FALSE(view.Back());

    // setSource stands for a clicked link: it must leave a history entry that Back can return to.
    view.setSource(QUrl::fromLocalFile(scope.home() + "/help/page2.htm")); // a followed link
    EXPECT_TRUE(view.toPlainText().contains("druhá"));
    EXPECT_TRUE(view.Back());
    EXPECT_EQ(view.source(), doc("intro"));
    view.Stop();
}

TEST_F(HtmlFiles, MixerViewerTopBackAndReturn)
{
    // Any dialog the test does not expect fails it, and every info text is recorded for the checks
    // below.
    ScriptedDialogScope dialogs;
    ThtmlView v;
    EXPECT_EQ(v.windowTitle(), "HWR Tumbler - souhrnné informace, přehled parametrů, příklady receptur");
    EXPECT_EQ(v.htmlBackBtn->text(), "SURF &ZPĚT (je-li kam)");
    EXPECT_EQ(v.htmlHomeBtn->text(), "SURF NA ZÁ&HLAVÍ ");
    EXPECT_EQ(v.htmlExitBtn->text(), "návrat k &mixování");
    EXPECT_EQ(v.htmlExitBtn->toolTip(), "ukončit prohlížení informačního souboru");
    EXPECT_TRUE(v.htmlExitBtn->font().bold());

    v.helpFileName = scope.home() + "/help/doc.htm#intro";
    v.show();
    // Activation opens helpFileName with its anchor, as though it were a typed address.
    v.FormActivate();
    EXPECT_EQ(v.ViewWB->source(), doc("intro"));

    // An empty history shows exactly one info message and leaves the page where it was.
    v.htmlBackBtnClick(); // nothing earlier
    EXPECT_EQ(dialogs.dialogs->texts("info"), QStringList{"...fakt už není kam..."});

    v.ViewWB->setSource(QUrl::fromLocalFile(scope.home() + "/help/page2.htm"));
    v.htmlHomeBtnClick(); // back to the stored address, anchor as given (none added)
    EXPECT_EQ(v.ViewWB->source(), doc("intro"));
    // Back lands on page2 again and shows no new message, because the home jump left page2 in the
    // history.
    v.htmlBackBtnClick();
    EXPECT_EQ(v.ViewWB->source().fileName(), "page2.htm");
    EXPECT_EQ(dialogs.dialogs->texts("info").size(), 1);

    v.FormActivate(); // every activation shows the stored address again
    EXPECT_EQ(v.ViewWB->source(), doc("intro"));

    // Exit only hides the window, so the same viewer can be shown again later.
    v.htmlExitBtnClick();
    EXPECT_FALSE(v.isVisible());
}

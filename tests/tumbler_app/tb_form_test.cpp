// The main window in user and auto mode, on the offscreen platform with scripted dialogs.
#include "../support/scripted.h"
#include "home_scope.h"
#include "platform/ui/html_view.h"
#include "tumbler/app/tb_form.h"
#include "tumbler/app/tb_html.h"
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The fixed moment and kStamp describe the same instant, in the day.month.year form that the form
// writes into its log, so every start, stop and close line can be compared as literal text.
const QDateTime kMoment(QDate(2011, 3, 7), QTime(6, 5, 9));
const QString kStamp = QStringLiteral("07.03.2011 06:05:09");

class TbFormTest : public ::testing::Test {
protected:
    // The clock is fixed before any form is built, so every timestamp the form logs equals kStamp.
    TbFormTest() { scope.FixClock(kMoment); }

    QString home() const { return scope.home(); }
    QString logFile() const { return home() + "/TBlog.txt"; }
    // The tests read the home folder's TBlog.txt back as a list of lines and compare whole
    // sequences, including the "#" header and the "*" trailer.
    QStringList log() const { return HomeScope::LogLines(logFile()); }
    // Returns the full path so that a test can queue it as a file-dialog answer and match it
    // against the "<path> selected" log line.
    QString writeList(const QString& name, const QStringList& lines)
    {
        const QString path = home() + "/datafiles/" + name;
        HomeScope::WriteLines(path, lines);
        return path;
    }
    // A shake that answers by the entry's name: "r0C.qbt" gives 0x0C.
    static std::uint8_t FakeShake(const QString& entry, const QString&, const TShakeGauge& gauge, QString& dump,
                                  int& mixed, int& i, int& e)
    {
        // Reports a full gauge, one exported, one imported and one mixed record, and a fixed dump
        // text, so that only the returned byte differs between entries.
        gauge(100);
        e = i = 1;
        mixed = 1;
        dump = QStringLiteral("load 00, open 00");
        // Trims the entry and reads characters 1–2 as hex. For example, "  r08.qbt" trims to
        // "r08.qbt", mid(1, 2) gives "08", and the result is 0x08. Non-hex characters make toUInt
        // return 0.
        return std::uint8_t(entry.trimmed().mid(1, 2).toUInt(nullptr, 16));
    }

    // The members are built in the order they are declared, so the home and clock are in place
    // before the scripted dialogs, and they are torn down in reverse order.
    HomeScope scope;
    ScriptedDialogScope dialogs;
};

} // namespace

// Checks the state of the form as designed, before FormActivate: the plain title, the IDLE status,
// a gauge range of 0–100, the go button's geometry, and a window with no close-button hint.
TEST_F(TbFormTest, DesignedControlsBeforeStartUp)
{
    TtbForm f;
    EXPECT_EQ(f.windowTitle(), "HWR Tumbler");
    EXPECT_EQ(f.StatusText(), "IDLE");
    EXPECT_EQ(f.openBtn->text(), "&Seznam receptur");
    EXPECT_EQ(f.openBtn->toolTip(), "načíst seznam předpisů pro mixing dat (soubory *.QBL)");
    EXPECT_EQ(f.goBtn->text(), "&Mixing");
    EXPECT_EQ(f.goBtn->toolTip(), "spustit mixer a postupně zpracovat receptury ze seznamu");
    EXPECT_EQ(f.exitBtn->text(), "e&Xit");
    EXPECT_EQ(f.exitBtn->toolTip(), "ukončit program qB Tumbler");
    EXPECT_EQ(f.helpImg->toolTip(), "Dvojklik zobrazí informace o aplikaci a návod k použití");
    EXPECT_EQ(f.mGauge->minimum(), 0);
    EXPECT_EQ(f.mGauge->maximum(), 100);
    EXPECT_EQ(f.goBtn->geometry(), QRect(148, 42, 65, 32));
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
}

// Without an autorun list in the home folder, the first activation chooses user mode, writes the
// "#" header and a start line marked [USER mode], and enables only the open and exit buttons.
TEST_F(TbFormTest, UserModeStartUpRunsOnce)
{
    TtbForm f;
    f.FormActivate();
    EXPECT_FALSE(f.autoMode);
    EXPECT_EQ(f.homeDir, home());
    EXPECT_EQ(f.windowTitle(), "HWR Tumbler [UserMode]");
    EXPECT_EQ(f.StatusText(), "zvol(te) seznam receptur (*.QBL)");
    EXPECT_TRUE(f.openBtn->isEnabled());
    EXPECT_TRUE(f.exitBtn->isEnabled());
    EXPECT_FALSE(f.goBtn->isEnabled());
    const QStringList expected{"#", "Tumbler started at " + kStamp + " [USER mode]"};
    EXPECT_EQ(log(), expected);

    f.FormActivate(); // a later activation does nothing
    EXPECT_EQ(log(), expected);
    EXPECT_TRUE(dialogs.dialogs->shown.isEmpty());
}

// The list holds a comment, a blank line and an entry with leading blanks. Only the comment and
// the blank line are dropped; "  r08.qbt" is kept as written.
TEST_F(TbFormTest, ChoosingAListAndCancelling)
{
    const QString list = writeList("orders.qbl", {"; nightly", "r00.qbt", "", "  r08.qbt"});
    TtbForm f;
    f.FormActivate();

    // Cancelled with nothing chosen yet: the message, still no run.
    dialogs.dialogs->fileAnswers.enqueue(QString());
    f.openBtnClick();
    EXPECT_EQ(dialogs.dialogs->texts("info"), QStringList{"Nebyl vybrán žádný soubor."});
    EXPECT_FALSE(f.goBtn->isEnabled());
    EXPECT_EQ(f.StatusText(), "zvol(te) seznam receptur (*.QBL)");

    dialogs.dialogs->fileAnswers.enqueue(list);
    f.openBtnClick();
    // Two file dialogs have been shown so far, so index 1 is the one that returned the list.
    ASSERT_EQ(dialogs.dialogs->fileSpecs.size(), 2);
    const auto& spec = dialogs.dialogs->fileSpecs[1];
    EXPECT_EQ(spec.title, "Vyber(te) seznam šablon (*.QBL)");
    EXPECT_EQ(spec.filter, "qB template list (*.qbl)|*.qbl|qB template file (*.qbt)|*.qbt");
    EXPECT_EQ(spec.filterIndex, 1);
    EXPECT_EQ(spec.initialDir, home() + "/datafiles");
    // Two of the four lines remain, which the status reports as "READY [2]".
    EXPECT_EQ(f.templateList, (QStringList{"r00.qbt", "  r08.qbt"}));
    EXPECT_TRUE(f.goBtn->isEnabled());
    EXPECT_EQ(f.StatusText(), "READY [2]");

    // A run disables goBtn; cancelling the next choice keeps the list and offers it again.
    f.shakeFn = FakeShake;
    f.goBtnClick();
    EXPECT_FALSE(f.goBtn->isEnabled());
    EXPECT_EQ(f.StatusText(), "...HOTOVO [err 08]");
    // A cancelled dialog after a run keeps the current list and offers it again by re-enabling the
    // go button.
    dialogs.dialogs->fileAnswers.enqueue(QString());
    f.openBtnClick();
    EXPECT_EQ(f.templateList, (QStringList{"r00.qbt", "  r08.qbt"}));
    EXPECT_TRUE(f.goBtn->isEnabled());
    EXPECT_EQ(f.StatusText(), "READY [2]");

    // Each shake line repeats the entry exactly as listed, so the second one has a double space,
    // and each is followed by its dump line. The cancelled choice adds no log line.
    EXPECT_EQ(log(), (QStringList{"#", "Tumbler started at " + kStamp + " [USER mode]",
                                  list + " selected", "2 template(s) added into list",
                                  "shake r00.qbt: E/I 1/1 rec(s), 1 mixed [00]", "[dump: load 00, open 00]",
                                  "shake   r08.qbt: E/I 1/1 rec(s), 1 mixed [08]", "[dump: load 00, open 00]",
                                  "end of shake"}));
}

// An empty list (only a comment) and a missing file both end with no run offered. The missing file
// logs an error before its "selected" line, and both report 0 templates.
TEST_F(TbFormTest, ChoosingAnEmptyOrMissingListOffersNoRun)
{
    TtbForm f;
    f.FormActivate();
    const QString empty = writeList("empty.qbl", {"; only a comment"});
    dialogs.dialogs->fileAnswers.enqueue(empty);
    f.openBtnClick();
    const QString missing = home() + "/gone.qbl";
    dialogs.dialogs->fileAnswers.enqueue(missing);
    f.openBtnClick();
    EXPECT_FALSE(f.goBtn->isEnabled());
    EXPECT_EQ(f.StatusText(), "zvol(te) seznam receptur (*.QBL)");
    // mid(2) skips the header and the start line that the first activation wrote.
    EXPECT_EQ(log().mid(2), (QStringList{empty + " selected", "0 template(s) added into list",
                                         "error: " + missing + " not found", missing + " selected",
                                         "0 template(s) added into list"}));
}

// Without a datafiles folder in the home, the dialog gets an empty initial folder instead of a
// path that does not exist.
TEST_F(TbFormTest, NoDataFilesFolderLeavesTheDialogFolderOpen)
{
    TtbForm f;
    f.FormActivate();
    dialogs.dialogs->fileAnswers.enqueue(QString());
    f.openBtnClick();
    ASSERT_EQ(dialogs.dialogs->fileSpecs.size(), 1);
    EXPECT_TRUE(dialogs.dialogs->fileSpecs[0].initialDir.isEmpty());
}

// The statuses are collected inside the shake, so they show what the form displays before each
// entry: only the file name followed by "...". The final status uses the largest result, F0, not
// the last one, 02.
TEST_F(TbFormTest, LargestResultDecidesTheFinalStatus)
{
    const QString list = writeList("mix.qbl", {"r0C.qbt", "C:\\elsewhere\\rF0.qbt", "r02.qbt"});
    TtbForm f;
    f.FormActivate();
    dialogs.dialogs->fileAnswers.enqueue(list);
    f.openBtnClick();
    QStringList statuses;
    // The lambda also checks that the form passes its own home folder. It strips everything up to
    // the last backslash, so "C:\elsewhere\rF0.qbt" reaches FakeShake as "rF0.qbt" and gives 0xF0.
    f.shakeFn = [&](const QString& entry, const QString& h, const TShakeGauge& g, QString& d, int& m, int& i,
                    int& e) {
        statuses.append(f.StatusText());
        EXPECT_EQ(h, home());
        return FakeShake(entry.mid(entry.lastIndexOf('\\') + 1), h, g, d, m, i, e);
    };
    f.goBtnClick();
    EXPECT_EQ(statuses, (QStringList{"r0C.qbt...", "rF0.qbt...", "r02.qbt..."}));
    EXPECT_EQ(f.StatusText(), "...HOTOVO [err F0]");
    EXPECT_EQ(f.lastWorst, 0xF0);
    EXPECT_EQ(f.mGauge->value(), 100);
}

// Answering no to the exit question keeps the window, the list, the go button and the log
// unchanged. Answering yes logs the stop and close lines and the "*" trailer, clears the list and
// hides the window.
TEST_F(TbFormTest, ExitQuestionNoKeepsEverythingYesStopsAndCloses)
{
    const QString list = writeList("a.qbl", {"r00.qbt"});
    TtbForm f;
    f.show();
    f.FormActivate();
    dialogs.dialogs->fileAnswers.enqueue(list);
    f.openBtnClick();
    const QStringList before = log();

    dialogs.dialogs->confirmAnswers.enqueue(false);
    f.exitBtnClick();
    EXPECT_EQ(dialogs.dialogs->texts("confirm"), QStringList{"Tumbler: ukončit činnost?"});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.templateList, QStringList{"r00.qbt"});
    EXPECT_TRUE(f.goBtn->isEnabled());
    EXPECT_EQ(log(), before);
    // Activating again after a declined exit, with pending events processed, must not trigger a
    // second start-up.
    f.FormActivate();
    QApplication::processEvents();
    EXPECT_EQ(log(), before); // no second start-up

    dialogs.dialogs->confirmAnswers.enqueue(true);
    f.exitBtnClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.templateList.isEmpty());
    EXPECT_EQ(log().mid(before.size()),
              (QStringList{"Tumbler stopped at " + kStamp, "Tumbler close at " + kStamp, "*"}));
}

// An autorun_list.qbl in datafiles switches to auto mode. All three buttons are disabled, the list
// runs inside FormActivate, and the form closes and logs its end without showing any dialog.
TEST_F(TbFormTest, AutoModeRunsTheAutorunListAndClosesWithoutAsking)
{
    writeList("autorun_list.qbl", {"; nightly", "r00.qbt", "r04.qbt"});
    TtbForm f;
    f.shakeFn = FakeShake;
    f.show();
    f.FormActivate();
    EXPECT_TRUE(f.autoMode);
    EXPECT_EQ(f.windowTitle(), "HWR Tumbler [AutoMode]");
    EXPECT_FALSE(f.openBtn->isEnabled());
    EXPECT_FALSE(f.goBtn->isEnabled());
    EXPECT_FALSE(f.exitBtn->isEnabled());
    EXPECT_EQ(f.StatusText(), "...HOTOVO [err 04]");
    EXPECT_EQ(f.lastWorst, 0x04);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(dialogs.dialogs->shown.isEmpty());
    EXPECT_EQ(log(), (QStringList{"#", "Tumbler started at " + kStamp + " [AUTO mode]",
                                  "shake r00.qbt: E/I 1/1 rec(s), 1 mixed [00]", "[dump: load 00, open 00]",
                                  "shake r04.qbt: E/I 1/1 rec(s), 1 mixed [04]", "[dump: load 00, open 00]",
                                  "end of shake", "Tumbler stopped at " + kStamp, "Tumbler close at " + kStamp,
                                  "*"}));
}

// When TBhelp.htm is absent, the message names the home folder in upper case, followed by CR LF.
TEST_F(TbFormTest, HelpFileMissingIsReported)
{
    TtbForm f;
    f.FormActivate();
    f.helpImgDblClick();
    EXPECT_EQ(dialogs.dialogs->texts("info"),
              QStringList{"V aktuálním pracovním adresáři " + home().toUpper()
                          + "\r\nnebyl nalezen informační soubor TBHELP.HTM !"});
}

// With the scope built with true, homeDir becomes the literal "C:\Rattler". The log goes to the
// folder given by scope.home(true), not to the scratch home.
TEST(TbFormRattler, HelpMessageNamesTheRattlerFolderInUpperCase)
{
    HomeScope scope(true);
    ScriptedDialogScope dialogs;
    TtbForm f;
    f.FormActivate();
    EXPECT_EQ(f.homeDir, "C:\\Rattler");
    f.helpImgDblClick();
    EXPECT_EQ(dialogs.dialogs->lastText(),
              "V aktuálním pracovním adresáři C:\\RATTLER\r\nnebyl nalezen informační soubor TBHELP.HTM !");
    EXPECT_TRUE(QFile::exists(scope.home(true) + "/TBlog.txt"));
    EXPECT_FALSE(QFile::exists(scope.home() + "/TBlog.txt"));
}

// The injected viewer is modal, so helpImgDblClick does not return until the viewer closes.
TEST_F(TbFormTest, HelpFileIsShownModallyInTheViewer)
{
    HomeScope::WriteLines(home() + "/TBhelp.htm", {"<html><body><a name=\"start\"></a><p>help</p></body></html>"});
    TtbForm f;
    ThtmlView viewer(&f);
    f.htmlView = &viewer;
    f.show();
    f.FormActivate();
    QUrl shown;
    bool modal = false;
    // The zero-delay timer fires inside the viewer's modal loop. There it records whether the
    // viewer is the active modal widget and which source it shows, then clicks exit so that
    // helpImgDblClick can return.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == &viewer;
        shown = viewer.ViewWB->source();
        viewer.htmlExitBtn->click();
    });
    f.helpImgDblClick();
    EXPECT_TRUE(modal);
    EXPECT_EQ(viewer.helpFileName, home() + "/TBhelp.htm");
    EXPECT_EQ(shown, QUrl::fromLocalFile(home() + "/TBhelp.htm"));
    // After the exit click the viewer is hidden, and no scripted dialog has been used.
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(dialogs.dialogs->shown.isEmpty());
}

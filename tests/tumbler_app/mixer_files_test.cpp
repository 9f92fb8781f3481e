// Home folder, recipe lists, log entries and the run loop, without the window.
#include "home_scope.h"
#include "tumbler/app/mixer_home.h"
#include "tumbler/app/mixer_log.h"
#include "tumbler/app/run_loop.h"
#include "tumbler/app/template_list.h"
#include <gtest/gtest.h>
#include <stdexcept>

// Each block has its own HomeScope, so the second block's KS_DRIVE_C and current directory do not
// see the first block's folders.
TEST(MixerHome, RattlerWhenItExistsElseCurrentDirectory)
{
    {
        HomeScope scope(false);
        EXPECT_EQ(DecideHomeDir(), scope.home());
        const TMixerPaths p = MixerPathsOf(DecideHomeDir());
        EXPECT_EQ(p.logFileName, scope.home() + "/TBlog.txt");
        EXPECT_EQ(p.autorunListName, scope.home() + "/datafiles/autorun_list.qbl");
        EXPECT_EQ(p.helpFileName, scope.home() + "/TBhelp.htm");
    }
    {
        HomeScope scope(true);
        // When Rattler exists the home stays in Windows form, and MixerPathsOf joins names with
        // backslashes to match. MapPath then turns the result into a real scratch path.
        EXPECT_EQ(DecideHomeDir(), "C:\\Rattler");
        const TMixerPaths p = MixerPathsOf(DecideHomeDir());
        EXPECT_EQ(p.logFileName, "C:\\Rattler\\TBlog.txt");
        EXPECT_EQ(p.autorunListName, "C:\\Rattler\\datafiles\\autorun_list.qbl");
        EXPECT_EQ(platform::os::MapPath(p.autorunListName), scope.home(true) + "/datafiles/autorun_list.qbl");
    }
}

TEST(MixerLog, EntriesReadAsDesigned)
{
    // Single-digit day, month, hour and minute check the zero padding, as in 07.03.2011 06:05:09.
    const QDateTime t(QDate(2011, 3, 7), QTime(6, 5, 9));
    EXPECT_EQ(StartedEntry(false, t), "Tumbler started at 07.03.2011 06:05:09 [USER mode]");
    EXPECT_EQ(StartedEntry(true, t), "Tumbler started at 07.03.2011 06:05:09 [AUTO mode]");
    EXPECT_EQ(StoppedEntry(t), "Tumbler stopped at 07.03.2011 06:05:09");
    EXPECT_EQ(CloseEntry(t), "Tumbler close at 07.03.2011 06:05:09");
    // The result byte prints as two uppercase hex digits, so 8 gives "08" and 0xF0 gives "F0".
    EXPECT_EQ(ShakeEntry("orders.qbt", 120, 120, 118, 8), "shake orders.qbt: E/I 120/120 rec(s), 118 mixed [08]");
    EXPECT_EQ(ShakeEntry("C:\\a\\x.qbt", 0, 3, 0, 0xF0), "shake C:\\a\\x.qbt: E/I 0/3 rec(s), 0 mixed [F0]");
    // A dump keeps its inner CR LF, so one entry can span several log lines.
    EXPECT_EQ(DumpEntry("load 00, open 00\r\nE:7 AA"), "[dump: load 00, open 00\r\nE:7 AA]");
    EXPECT_EQ(NotFoundEntry("/x/a.qbl"), "error: /x/a.qbl not found");
    EXPECT_EQ(AddedEntry(3), "3 template(s) added into list");
    // Zero means OK. Any other value is shown in hex after "err".
    EXPECT_EQ(FinalStatusText(0), "...HOTOVO [OK]");
    EXPECT_EQ(FinalStatusText(0xAA), "...HOTOVO [err AA]");
}

TEST(TemplateList, SkipsEmptyAndCommentLinesAndKeepsTheRestUnchanged)
{
    HomeScope scope;
    const QString log = scope.home() + "/TBlog.txt";
    const QString list = scope.home() + "/datafiles/a.qbl";
    // Only empty lines and lines whose first character is ';' are dropped. Leading or trailing
    // blanks are kept untrimmed, and a ';' anywhere else is kept too.
    HomeScope::WriteLines(list, {"; comment", "", "first.qbt", "  blanks.qbt", "x;y.qbt ", " ;not a comment",
                                 "objednávky.qbt"});
    // Read names are appended, so "earlier.qbt" stays at the front.
    QStringList templates{"earlier.qbt"};
    ReadTemplateList(list, templates, log);
    EXPECT_EQ(templates, (QStringList{"earlier.qbt", "first.qbt", "  blanks.qbt", "x;y.qbt ", " ;not a comment",
                                      "objednávky.qbt"}));
    EXPECT_FALSE(QFile::exists(log)); // reading logs nothing

    // LF-only line ends are read the same.
    scope.scratch.writeBytes("cwd/lf.qbl", "a.qbt\n;c\nb.qbt\n");
    QStringList lf;
    ReadTemplateList(scope.home() + "/lf.qbl", lf, log);
    EXPECT_EQ(lf, (QStringList{"a.qbt", "b.qbt"}));
}

TEST(TemplateList, MissingFileIsLoggedAndLeavesTheList)
{
    HomeScope scope;
    const QString log = scope.home() + "/TBlog.txt";
    QStringList templates{"kept.qbt"};
    ReadTemplateList(scope.home() + "/none.qbl", templates, log);
    EXPECT_EQ(templates, QStringList{"kept.qbt"});
    // A missing list gives a single log line with the full path, and the list passed in stays
    // untouched.
    EXPECT_EQ(HomeScope::LogLines(log), QStringList{"error: " + scope.home() + "/none.qbl not found"});
}

namespace {

// Stands in for the shake step. It records each call, and the status text seen at that moment,
// before doing anything else. "throws.qbt" throws before the gauge and the outputs are touched.
// Any other entry reports gauge 50, E 3, I 2 and mixed 4, plus a dump that is empty only for
// "nodump.qbt".
struct FakeShake {
    struct Call {
        QString entry, homeDir;
    };
    QList<Call> calls;
    QMap<QString, std::uint8_t> results;
    QStringList statusAtCall;
    std::function<QString()> status;

    TShakeFn fn()
    {
        return [this](const QString& entry, const QString& home, const TShakeGauge& gauge, QString& dump,
                      int& mixed, int& i, int& e) -> std::uint8_t {
            calls.append({entry, home});
            if (status)
                statusAtCall.append(status());
            if (entry == "throws.qbt")
                throw std::runtime_error("boom");
            gauge(50);
            e = 3;
            i = 2;
            mixed = 4;
            // QMap::value gives 0 for a name missing from results.
            const std::uint8_t r = results.value(entry);
            dump = entry == "nodump.qbt" ? QString() : "load 00, open 00";
            return r;
        };
    }
};

} // namespace

// The results 0x0C, 0xF0 and 0x01 are followed by an escaped exception, which is logged as FF with
// zero counts and "error: boom" as its dump. The maximum is therefore 0xFF. The gauge fires only
// three times because the throw comes first, and an empty dump writes no dump line.
TEST(RunLoop, LogsEveryTemplateAndKeepsTheLargestResult)
{
    HomeScope scope;
    const QString log = scope.home() + "/TBlog.txt";
    FakeShake fake;
    fake.results = {{"a.qbt", 0x0C}, {"C:\\r\\b.qbt", 0xF0}, {"nodump.qbt", 0x01}};
    QString status;
    int processed = 0;
    QList<int> gauge;
    TRunHooks hooks;
    hooks.status = [&](const QString& s) { status = s; };
    hooks.processEvents = [&] { ++processed; };
    hooks.gauge = [&](int v) { gauge.append(v); };
    fake.status = [&] { return status; };

    const std::uint8_t worst =
        RunTemplateList({"a.qbt", "C:\\r\\b.qbt", "nodump.qbt", "throws.qbt"}, "C:\\Rattler", log, fake.fn(), hooks);

    EXPECT_EQ(worst, 0xFF); // the error that escaped counts as the worst result
    ASSERT_EQ(fake.calls.size(), 4);
    EXPECT_EQ(fake.calls[1].entry, "C:\\r\\b.qbt");
    EXPECT_EQ(fake.calls[1].homeDir, "C:\\Rattler");
    // The status shows only the file name plus "...", so "C:\\r\\b.qbt" appears as "b.qbt...". It
    // is already set when the shake is called.
    EXPECT_EQ(fake.statusAtCall, (QStringList{"a.qbt...", "b.qbt...", "nodump.qbt...", "throws.qbt..."}));
    // processEvents runs once per template, even for the one that throws.
    EXPECT_EQ(processed, 4);
    EXPECT_EQ(gauge, (QList<int>{50, 50, 50}));
    EXPECT_EQ(HomeScope::LogLines(log), (QStringList{
                                            "shake a.qbt: E/I 3/2 rec(s), 4 mixed [0C]",
                                            "[dump: load 00, open 00]",
                                            "shake C:\\r\\b.qbt: E/I 3/2 rec(s), 4 mixed [F0]",
                                            "[dump: load 00, open 00]",
                                            "shake nodump.qbt: E/I 3/2 rec(s), 4 mixed [01]",
                                            "shake throws.qbt: E/I 0/0 rec(s), 0 mixed [FF]",
                                            "[dump: error: boom]",
                                            "end of shake",
                                        }));
}

TEST(RunLoop, ResultsCompareAsUnsignedBytesAndAnEmptyListOnlyEnds)
{
    HomeScope scope;
    const QString log = scope.home() + "/TBlog.txt";
    FakeShake fake;
    fake.results = {{"a.qbt", 0x0C}, {"b.qbt", 0xF0}, {"c.qbt", 0x02}};
    // Hooks left empty ({}) must not stop the run. 0xF0 beats 0x0C only when compared as an
    // unsigned byte, because as a signed char it would be negative.
    EXPECT_EQ(RunTemplateList({"a.qbt", "b.qbt", "c.qbt"}, "/h", log, fake.fn(), {}), 0xF0);
    EXPECT_EQ(FinalStatusText(0xF0), "...HOTOVO [err F0]");

    QFile::remove(log);
    // An empty list shakes nothing, returns 0 and still writes the closing "end of shake" line.
    EXPECT_EQ(RunTemplateList({}, "/h", log, fake.fn(), {}), 0);
    EXPECT_EQ(HomeScope::LogLines(log), QStringList{"end of shake"});
}

TEST(RunLoop, AnUnwritableLogDropsEntriesAndTheRunGoesOn)
{
    HomeScope scope;
    FakeShake fake;
    fake.results = {{"a.qbt", 0x08}};
    const QString log = scope.home() + "/no such folder/TBlog.txt";
    // The log folder does not exist, so every log write fails quietly. Both templates still run.
    // "b.qbt" is not in results and gives 0, so the maximum stays 0x08.
    EXPECT_EQ(RunTemplateList({"a.qbt", "b.qbt"}, "/h", log, fake.fn(), {}), 0x08);
    EXPECT_EQ(fake.calls.size(), 2);
    EXPECT_FALSE(QFile::exists(log));
}

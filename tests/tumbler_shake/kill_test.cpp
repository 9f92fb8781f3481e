// A process killed in the middle of a recipe leaves the destination exactly as it was.
#include "platform/os/ansi_text.h"
#include "tests/tumbler_shake/shake_fixture.h"
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/types.h>

namespace {

// Runs in the child process only: shakes the template named by KT_SHAKE_CHILD_TEMPLATE and,
// halfway through the rows, writes the mark file and waits to be killed.
TEST(ShakeKillChild, RunUntilKilled)
{
    // Both variables are set only by the parent test below. Without them the test is skipped, so a
    // normal run of the whole binary does not stop here forever.
    const QString templatePath = qEnvironmentVariable("KT_SHAKE_CHILD_TEMPLATE");
    const QString mark = qEnvironmentVariable("KT_SHAKE_CHILD_MARK");
    if (templatePath.isEmpty() || mark.isEmpty())
        GTEST_SKIP() << "runs only as the child of ShakeTest.KilledMidRecipeLeavesDestinationAsItWas";
    TshakeDM dm;
    QString dump;
    int mixed = 0, iCount = 0, eCount = 0;
    // At 50 percent or more, the progress callback writes the mark and sleeps without end. This
    // keeps the recipe's transaction open until the parent sends SIGKILL.
    ShakeOn(dm, templatePath, QString(), [&](int percent) {
        if (percent < 50)
            return;
        QFile f(mark);
        if (f.open(QIODevice::WriteOnly))
            f.write("half");
        f.close();
        for (;;)
            QThread::msleep(100);
    }, dump, mixed, iCount, eCount);
    // Reaching this line means the callback never saw 50 percent, so the recipe finished on its
    // own.
    FAIL() << "the recipe ended without being killed: " << dump.toStdString();
}

TEST_F(ShakeTest, KilledMidRecipeLeavesDestinationAsItWas)
{
    QStringList dest;
    // Odd order numbers 1 to 1999 already exist in the destination, so the recipe both edits and
    // inserts rows.
    for (int i = 1; i <= 2000; i += 2)
        dest << QString("INSERT INTO Orders VALUES (%1, 'old', 0, 'dest')").arg(i);
    MakeOrders(2000, QStringList{"BEGIN"} + dest + QStringList{"COMMIT"});
    const QStringList before = SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo");
    const QString tpl = WriteTemplate("t.qbt", Head() + QStringList{"[EDITONFIELDS];OrderNo", "[INSERTONFIELDS];OrderNo",
                                                                   "[MIXFIELD];OrderNo;OrderNo", "[MIXFIELD];Customer;Customer",
                                                                   "[MIXFIELD];Amount;Amount"});
    const QString mark = dir.file("half.mark");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KT_SHAKE_CHILD_TEMPLATE", tpl);
    env.insert("KT_SHAKE_CHILD_MARK", mark);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    // The child is this same test binary, found through /proc/self/exe and limited by the filter
    // to the child test. The environment passes the template and mark paths and selects Qt's
    // offscreen platform, so no display is needed.
    child.start(QFile::symLinkTarget("/proc/self/exe"), {"--gtest_filter=ShakeKillChild.RunUntilKilled"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    // Polls every 20 ms until the mark appears, the child exits, or two minutes pass.
    while (!QFile::exists(mark) && child.state() == QProcess::Running && timer.elapsed() < 120000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(mark)) << child.readAll().toStdString();
    // Half the rows are written inside the open transaction.
    EXPECT_TRUE(QFile::exists(dst + "-journal"));
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL gives the child no chance to commit or roll back, so it must end as a crash exit.
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // The rows read before the run must come back unchanged, and SQLite's integrity check must
    // pass. This shows the journal undid the half-written transaction.
    EXPECT_EQ(SqlRows(dst, "SELECT * FROM Orders ORDER BY OrderNo"), before);
    EXPECT_EQ(SqlScalar(dst, "PRAGMA integrity_check"), "ok");
}

} // namespace

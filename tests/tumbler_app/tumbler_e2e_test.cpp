// End to end: the built program in auto mode, as cron starts it (no display), in a scratch home.
#include "home_scope.h"
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// A pattern for a "dd.mm.yyyy hh:mm:ss" timestamp. The child process runs on the real clock, so
// the tests can check only the shape of its timestamps.
const QString kStamp = QStringLiteral(R"(\d{2}\.\d{2}\.\d{4} \d{2}:\d{2}:\d{2})");

// The defaults, not finished with exit code -1, are what a caller sees when the process never
// started or had to be killed.
struct RunResult {
    bool finished = false;
    int exitCode = -1;
    QString stderrText;
};

// Starts tumbler with drive C at driveC and the current directory cwd; no display.
RunResult RunTumbler(const QString& driveC, const QString& cwd)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing every display variable and the platform override runs the program as an unattended
    // job with no display at all.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    // Each test supplies its own scratch folder for drive C, so whether a Rattler folder exists
    // there is under the test's control.
    env.insert("KS_DRIVE_C", driveC);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(TUMBLER_BIN), {});
    RunResult r;
    // If the program does not start within 30 seconds, the function returns the defaults.
    if (!p.waitForStarted(30000))
        return r;
    // A hang guard only: an unattended run must never wait for a click.
    r.finished = p.waitForFinished(180000);
    // After a timeout the process is killed and reaped, and finished stays false, so the caller's
    // assertion reports a hang instead of blocking.
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash maps to -2, which keeps it apart from the -1 default and from any exit code the
    // program returns itself.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.stderrText = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Compares log lines with expected patterns: "<T>" stands for a timestamp, the rest is literal.
void ExpectLog(const QStringList& lines, const QStringList& patterns)
{
    // A count mismatch stops the comparison and prints all actual lines.
    ASSERT_EQ(lines.size(), patterns.size()) << lines.join("\n").toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        // For example, "Tumbler started at <T> [AUTO mode]" splits into two literal parts. Each
        // part is escaped, so the brackets match themselves, the parts are joined with the
        // timestamp pattern, and the result is anchored at both ends.
        QStringList parts = patterns[i].split(QStringLiteral("<T>"));
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        const QString re = parts.join(kStamp);
        EXPECT_TRUE(QRegularExpression("^" + re + "$").match(lines[i]).hasMatch())
            << "line " << i << ": " << lines[i].toStdString() << "\n  expected: " << patterns[i].toStdString();
    }
}

// A complete SQLite-to-SQLite template keyed on CustNo. It copies three fields and sets Branch to
// the number 7 in every written row.
QStringList CompleteTemplate(const QString& src, const QString& dest)
{
    return {"; customers from the branch file",
            "[SOURCETYPE];MDB",
            "[SOURCEDATASOURCE];" + src,
            "[SOURCETABLE];customers",
            "[DESTTYPE];MDB",
            "[DESTDATASOURCE];" + dest,
            "[DESTTABLE];customers",
            "[EDITONFIELDS];CustNo",
            "[INSERTONFIELDS];CustNo",
            "[MIXFIELD];CustNo;CustNo",
            "[MIXFIELD];Name;Name",
            "[MIXFIELD];City;City",
            "[MIXVALUE];Branch;7;STVNUMBER"};
}

// The connection name is built from the path, so each file gets its own connection. The inner
// block destroys the handle before removeDatabase, which Qt expects so that the connection is not
// still in use.
void MakeDb(const QString& path, const QStringList& statements)
{
    const QString name = "e2e_" + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements)
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns each row with its cells joined by "|". A database that cannot be opened yields an empty
// list.
QStringList Rows(const QString& path, const QString& select)
{
    const QString name = "e2e_read_" + path;
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(select, db);
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i)
                    cells << q.value(i).toString();
                rows << cells.join('|');
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

// Every entry fails with result 01, and its dump tells the reasons apart: 01 for a missing file,
// 08 for the extra lower-case line in broken.qbt, and FF for a file with no content. The entry
// with the non-existent folder reports 08, as broken.qbt does, rather than 01.
TEST(TumblerE2E, AutoRunLogsMissingAndUnloadableTemplatesAndFails)
{
    HomeScope scope;
    const QString home = scope.home();
    const QString data = home + "/datafiles/";
    HomeScope::WriteLines(data + "broken.qbt",
                          CompleteTemplate(home + "/src.db", home + "/dest.db") + QStringList{"[sourcetable];x"});
    HomeScope::WriteLines(data + "empty.qbt", {"; nothing but a comment"});
    HomeScope::WriteLines(data + "autorun_list.qbl",
                          {"; nightly", "missing.qbt", "", "/no/such/folder/broken.qbt", "empty.qbt", "objednávky.qbt"});
    // The existing line must remain first in the log, which shows that the program appends to the
    // log rather than replacing it.
    scope.scratch.writeBytes("cwd/TBlog.txt", "earlier run\r\n");

    const RunResult r = RunTumbler(scope.scratch.file("c"), home);
    ASSERT_TRUE(r.finished) << "tumbler did not end by itself";
    // The exit code is 1 because at least one entry failed.
    EXPECT_EQ(r.exitCode, 1);
    ExpectLog(HomeScope::LogLines(home + "/TBlog.txt"),
              {"earlier run", "#", "Tumbler started at <T> [AUTO mode]",
               "shake missing.qbt: E/I 0/0 rec(s), 0 mixed [01]", "[dump: load 01]",
               "shake /no/such/folder/broken.qbt: E/I 0/0 rec(s), 0 mixed [01]", "[dump: load 08]",
               "shake empty.qbt: E/I 0/0 rec(s), 0 mixed [01]", "[dump: load FF]",
               "shake objednávky.qbt: E/I 0/0 rec(s), 0 mixed [01]", "[dump: load 01]",
               "end of shake", "Tumbler stopped at <T>", "Tumbler close at <T>", "*"});
    // The log is windows-1250: "á" is the single byte E1.
    EXPECT_TRUE(ScratchDir::readBytes(home + "/TBlog.txt").contains("objedn\xE1vky.qbt"));
}

// A list with only a comment and a blank line produces no shake lines, goes straight to "end of
// shake", and exits with 0.
TEST(TumblerE2E, AnAutorunListWithoutEntriesEndsAtOnceWithSuccess)
{
    HomeScope scope;
    HomeScope::WriteLines(scope.home() + "/datafiles/autorun_list.qbl", {"; nothing today", ""});
    const RunResult r = RunTumbler(scope.scratch.file("c"), scope.home());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    ExpectLog(HomeScope::LogLines(scope.home() + "/TBlog.txt"),
              {"#", "Tumbler started at <T> [AUTO mode]", "end of shake", "Tumbler stopped at <T>",
               "Tumbler close at <T>", "*"});
}

// The Rattler folder's list is used even though the current directory has its own list. The one
// missing entry gives exit code 1, and no log is written in the current directory.
TEST(TumblerE2E, RattlerIsTheHomeWhenItExists)
{
    HomeScope scope(true);
    const QString rattler = scope.home(true);
    HomeScope::WriteLines(rattler + "/datafiles/autorun_list.qbl", {"gone.qbt"});
    HomeScope::WriteLines(scope.home() + "/datafiles/autorun_list.qbl", {"; the current directory's list"});
    const RunResult r = RunTumbler(scope.scratch.file("c"), scope.home());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(QFile::exists(scope.home() + "/TBlog.txt"));
    ExpectLog(HomeScope::LogLines(rattler + "/TBlog.txt"),
              {"#", "Tumbler started at <T> [AUTO mode]", "shake gone.qbt: E/I 0/0 rec(s), 0 mixed [01]",
               "[dump: load 01]", "end of shake", "Tumbler stopped at <T>", "Tumbler close at <T>", "*"});
}

// A folder stands where the log file should be, so every append fails, yet the run still finishes
// with the missing template's exit code.
TEST(TumblerE2E, AnUnwritableLogDoesNotStopTheRun)
{
    HomeScope scope;
    HomeScope::WriteLines(scope.home() + "/datafiles/autorun_list.qbl", {"gone.qbt"});
    QDir(scope.home()).mkdir("TBlog.txt"); // a folder where the log should be: every append fails
    const RunResult r = RunTumbler(scope.scratch.file("c"), scope.home());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QFileInfo(scope.home() + "/TBlog.txt").isDir());
}

// The destination starts with customer 1 only. Matching on CustNo updates row 1 and inserts rows 2
// and 3, which gives E/I 3/3 and 3 mixed. Branch becomes 7 in all rows, and the quote doubled in
// SQL comes back as a single quote.
TEST(TumblerE2E, SuccessfulRecipeUpdatesAndInsertsByKey)
{
    HomeScope scope;
    const QString home = scope.home();
    MakeDb(home + "/src.db", {"CREATE TABLE customers (CustNo INTEGER PRIMARY KEY, Name VARCHAR(50), City VARCHAR(50))",
                              "INSERT INTO customers VALUES (1, 'Novák s.r.o.', 'Brno')",
                              "INSERT INTO customers VALUES (2, 'Dvořák a syn', 'Praha')",
                              "INSERT INTO customers VALUES (3, 'O''Neil Trading', 'Ostrava')"});
    MakeDb(home + "/dest.db", {"CREATE TABLE customers (CustNo INTEGER PRIMARY KEY, Name VARCHAR(50), "
                               "City VARCHAR(50), Branch INTEGER)",
                               "INSERT INTO customers VALUES (1, 'Novák', 'Zlín', 1)"});
    HomeScope::WriteLines(home + "/datafiles/customers.qbt", CompleteTemplate(home + "/src.db", home + "/dest.db"));
    HomeScope::WriteLines(home + "/datafiles/autorun_list.qbl", {"customers.qbt"});

    const RunResult r = RunTumbler(scope.scratch.file("c"), home);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    ExpectLog(HomeScope::LogLines(home + "/TBlog.txt"),
              {"#", "Tumbler started at <T> [AUTO mode]", "shake customers.qbt: E/I 3/3 rec(s), 3 mixed [00]",
               "[dump: load 00, open 00]", "end of shake", "Tumbler stopped at <T>", "Tumbler close at <T>", "*"});
    EXPECT_EQ(Rows(home + "/dest.db", "SELECT CustNo, Name, City, Branch FROM customers ORDER BY CustNo"),
              (QStringList{"1|Novák s.r.o.|Brno|7", "2|Dvořák a syn|Praha|7", "3|O'Neil Trading|Ostrava|7"}));
}

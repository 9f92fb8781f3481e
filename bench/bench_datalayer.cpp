// The data layer on an SQLite table of 1,000,000 rows x 6 columns (integers, reals, texts,
// dates), beside the sqlite3 shell doing the same work on the same file in the same run:
//   open (fetch all)         ours <= 2 x sqlite3 printing the whole table to /dev/null
//   filter NAZEV LIKE 'A*'   ours <= sqlite3 running the same WHERE to /dev/null
//   two-key sort             ours <= sqlite3 running the same ORDER BY to /dev/null
//   100,000 locates by key   under half a second
//   peak memory of the open  <= 2 x the table written as CSV
// Times are CPU seconds (user + system) of this process and of the shell, so that a loaded
// machine does not skew the ratios; the best of three runs counts.
// Usage: bench_datalayer [--rows N] [--db FILE]   (the file is generated when missing)
#include "platform/data/connection.h"
#include "platform/data/data_error.h"
#include "platform/data/data_set.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>

using namespace platform::data;

namespace {

// Twenty-four two-letter syllables, matching the bound s(0, 23) in Word, so the table and that
// bound must change together. Only "an" and "ar" start with a, which decides how many names pass
// the A filter below.
const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "pa", "ro", "si", "te", "vu", "za", "an", "el",
                                  "ba", "de", "ho", "ja", "ku", "ly", "mo", "nu", "ar", "os", "ve", "ci"};

// Builds a capitalised word of minSyl to maxSyl syllables. It takes one draw for the count and one
// per syllable from the shared generator, so the order of calls fixes the generated data. It
// relies on minSyl being at least 1, since w[0] needs a non-empty word.
QString Word(std::mt19937& rng, int minSyl, int maxSyl)
{
    std::uniform_int_distribution<int> n(minSyl, maxSyl), s(0, 23);
    QString w;
    for (int i = 0, k = n(rng); i < k; ++i)
        w += QLatin1String(kSyllables[s(rng)]);
    w[0] = w[0].toUpper();
    return w;
}

// Writes a fresh ZBOZI table with IDs 1..rows and returns only whether the final COMMIT succeeded.
// The fixed seed makes the file identical for a given row count.
bool Generate(const QString& path, int rows)
{
    // Removing the old file first lets CREATE TABLE run on an empty database instead of meeting an
    // existing ZBOZI.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // With the journal and syncing off, and a single transaction opened here around every insert,
    // a million-row load stays fast. The COMMIT at the end closes that BEGIN.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "CREATE TABLE ZBOZI (ID INTEGER PRIMARY KEY, NAZEV VARCHAR(40), SKUPINA VARCHAR(20), "
                 "CENA REAL, MNOZSTVI INTEGER, DATUM DATETIME); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ZBOZI VALUES (?,?,?,?,?,?)", -1, &st, nullptr);
    std::mt19937 rng(42);
    // Price draws 0..999999 become 0.00..9999.99 after the division by 100. Day spans 3651 days
    // from 2015-01-01. Sec stays below one day's seconds, so the time never spills into the next
    // date.
    std::uniform_int_distribution<int> price(0, 999999), qty(0, 5000), day(0, 3650), sec(0, 86399), grp(0, 39);
    // Forty group names are drawn once and reused, so SKUPINA has at most 40 distinct values and
    // the second sort key CENA orders the rows inside each group.
    QStringList groups;
    for (int i = 0; i < 40; ++i)
        groups << Word(rng, 2, 3);
    for (int i = 1; i <= rows; ++i) {
        // The name is a 2-4 syllable word, a space and a 1-3 syllable word with an upper-case
        // first letter. About 2 in 24 names therefore start with A, roughly 83,000 of 1,000,000
        // rows.
        const QByteArray name = (Word(rng, 2, 4) + u' ' + Word(rng, 1, 3)).toUtf8();
        const QByteArray group = groups[grp(rng)].toUtf8();
        const QByteArray date = QDateTime(QDate(2015, 1, 1).addDays(day(rng)), QTime(0, 0).addSecs(sec(rng)))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    .toUtf8();
        sqlite3_bind_int64(st, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since name, group and date are destroyed
        // at the end of this iteration.
        sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, group.constData(), int(group.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 4, price(rng) / 100.0);
        sqlite3_bind_int(st, 5, qty(rng));
        sqlite3_bind_text(st, 6, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        // Reset lets the one prepared statement be stepped again with the next row's bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    const bool ok = sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Returns the ZBOZI row count, or -1 when the file cannot be opened read-only or the count query
// fails, for example on a missing file or table. Main regenerates whenever this differs from the
// requested rows.
qint64 RowCountOf(const QString& path)
{
    sqlite3* db = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM ZBOZI", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    // Closed even when opening failed, since sqlite3_open_v2 may still return a handle; closing a
    // null handle does nothing.
    sqlite3_close(db);
    return n;
}

// CPU seconds (user plus system) of all child processes waited for so far. ShellSeconds takes the
// difference around one waited-for shell run.
double ChildrenCpu()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// CPU seconds used by every thread of this process, so work the data layer does on other threads
// is counted too.
double OwnCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// CPU seconds the sqlite3 shell takes for a statement, output to /dev/null (best of `runs`).
double ShellSeconds(const QString& shell, const QStringList& args, int runs, const QString& outFile = {})
{
    // Starts far above any real time, so the first run always replaces it.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        // An empty outFile discards the output. Otherwise the shell writes to that file, which the
        // CSV size measurement needs.
        p.setStandardOutputFile(outFile.isEmpty() ? QProcess::nullDevice() : outFile);
        const double before = ChildrenCpu();
        p.start(shell, args);
        // Waiting without a timeout matters, because RUSAGE_CHILDREN counts a child only once it
        // has been reaped.
        p.waitForFinished(-1);
        best = std::min(best, ChildrenCpu() - before);
        // A failed run still takes part in the minimum; its stderr is printed so the figure can be
        // judged.
        if (p.exitCode() != 0)
            std::fprintf(stderr, "sqlite3 failed: %s\n", p.readAllStandardError().constData());
    }
    return best;
}

// Returns the kB figure after `key` in /proc/self/status, or -1 if the file is unreadable or no
// line starts with key. For "VmHWM:\t  204800 kB" the rest of the line is trimmed, split at
// spaces, and the first piece, 204800, is parsed.
qint64 StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Writing 5 to clear_refs resets the kernel's peak resident size (VmHWM) to the current size.
// Without it, a peak left by generating the database earlier in this run would count against the
// open.
void ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Prints one BENCH line. The ratio is ours/base, or 0 when base is not positive, and target is the
// ratio the figure should stay within.
void Print(const char* figure, double ours, double base, double target, const char* unit = "")
{
    std::printf("BENCH datalayer.%s ours=%.4g%s base=%.4g%s ratio=%.3f target=%g\n", figure, ours, unit, base, unit,
                base > 0 ? ours / base : 0.0, target);
    std::fflush(stdout);
}

// Measures only this process's CPU time around f; the shell's time is measured separately through
// ChildrenCpu.
template <typename F>
double Seconds(F f)
{
    const double before = OwnCpu();
    f();
    return OwnCpu() - before;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rows = 1000000;
    QString dbPath = QDir::tempPath() + QStringLiteral("/kt_bench_datalayer.db");
    const QStringList args = app.arguments();
    // Options come in flag-value pairs. A flag in last place with no value is ignored, and a
    // non-numeric --rows becomes 0.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--rows")
            rows = args[i + 1].toInt();
        else if (args[i] == "--db")
            dbPath = args[i + 1];
    }
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        std::fprintf(stderr, "the sqlite3 shell is needed as the comparator (apt-get install sqlite3)\n");
        return 2;
    }
    // The existing file is reused only when its row count matches; a missing file or table reads
    // as -1 and triggers generation.
    if (RowCountOf(dbPath) != rows) {
        std::fprintf(stderr, "generating %d rows into %s ...\n", rows, qPrintable(dbPath));
        if (!Generate(dbPath, rows)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dbPath));
            return 2;
        }
    }
    // The data set's filter writes the wildcard as *, while the shell comparison uses SQL's % for
    // the same prefix test.
    const QString filterText = QStringLiteral("NAZEV LIKE 'A*'");
    const QString sortText = QStringLiteral("SKUPINA ASC, CENA DESC");

    try {
        Connection conn;
        conn.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + dbPath);
        conn.Open();
        DataSet ds(&conn);
        ds.SetTableName(QStringLiteral("ZBOZI"));

        // Open: fetch every row; memory is the peak resident growth while opening.
        const qint64 rssBefore = StatusKb("VmRSS:");
        // The peak is reset after RSS is read, so VmHWM minus rssBefore is the growth during this
        // one open.
        ResetPeak();
        const double openSec = Seconds([&] { ds.Open(); });
        const qint64 peakKb = StatusKb("VmHWM:") - rssBefore;
        // A short fetch would make the timing meaningless, so a wrong count throws to the catch at
        // the end (exit code 1).
        if (ds.RecordCount() != rows)
            throw DataError(QStringLiteral("fetched %1 rows").arg(ds.RecordCount()));
        // Later opens (warm file cache, as the shell has it).
        double openBest = openSec;
        for (int i = 0; i < 2; ++i) {
            ds.Close();
            openBest = std::min(openBest, Seconds([&] { ds.Open(); }));
        }
        // The shell prints the whole table to /dev/null, best of three runs. A target of 2 lets
        // ours take up to twice as long.
        const double openBase = ShellSeconds(shell, {dbPath, QStringLiteral("SELECT * FROM ZBOZI;")}, 3);
        Print("open_fetch_seconds", openBest, openBase, 2);

        double filterBest = 1e9;
        int passed = 0;
        for (int i = 0; i < 3; ++i) {
            // The filter is switched off and its text set outside the timed lambda. Only switching
            // it on is measured, and each pass starts from the unfiltered set.
            ds.SetFiltered(false);
            ds.SetFilter(filterText);
            filterBest = std::min(filterBest, Seconds([&] { ds.SetFiltered(true); }));
            passed = ds.RecordCount();
        }
        const double filterBase =
            ShellSeconds(shell, {dbPath, QStringLiteral("SELECT * FROM ZBOZI WHERE NAZEV LIKE 'A%';")}, 3);
        std::fprintf(stderr, "filter passes %d rows\n", passed);
        Print("filter_like_seconds", filterBest, filterBase, 1);
        // The filter is switched off again. Otherwise the sort and the locates would see only
        // names starting with A, and most random keys would not be found.
        ds.SetFiltered(false);

        double sortBest = 1e9;
        for (int i = 0; i < 3; ++i) {
            // Clearing the sort first makes each timed SetSort do the full ordering instead of
            // meeting an already sorted set.
            ds.SetSort(QString());
            sortBest = std::min(sortBest, Seconds([&] { ds.SetSort(sortText); }));
        }
        const double sortBase = ShellSeconds(
            shell, {dbPath, QStringLiteral("SELECT * FROM ZBOZI ORDER BY SKUPINA ASC, CENA DESC;")}, 3);
        Print("sort_two_keys_seconds", sortBest, sortBase, 1);

        std::mt19937 rng(7);
        // Keys cover 1..rows, exactly the generated IDs, so every locate should succeed and found
        // should reach 100000.
        std::uniform_int_distribution<int> key(1, rows);
        int found = 0;
        // The first locate is timed alone, since it builds the index. It still counts toward the
        // 100000.
        const double firstSec = Seconds([&] { found += ds.Locate(QStringLiteral("ID"), key(rng)) ? 1 : 0; });
        std::fprintf(stderr, "first locate (builds the index) %.3f s\n", firstSec);
        const double locateSec = Seconds([&] {
            // The count starts at 1 because the first locate is already done: 1 + 99,999 =
            // 100,000.
            for (int i = 1; i < 100000; ++i)
                found += ds.Locate(QStringLiteral("ID"), key(rng)) ? 1 : 0;
        });
        if (found != 100000)
            throw DataError(QStringLiteral("located %1 of 100000").arg(found));
        // The base is a fixed 0.5 s and the target ratio is 1, so the figure passes when all
        // locates together take under half a second.
        Print("locate_100k_seconds", firstSec + locateSec, 0.5, 1);

        // The same table as CSV, written by the shell.
        const QString csv = dbPath + QStringLiteral(".csv");
        // The shell writes the table as CSV to dbPath.csv. Only the file's size is used; the
        // returned time is discarded.
        ShellSeconds(shell, {QStringLiteral("-csv"), dbPath, QStringLiteral("SELECT * FROM ZBOZI;")}, 1, csv);
        const double csvMb = QFileInfo(csv).size() / 1048576.0;
        QFile::remove(csv);
        // Peak growth of the open in MB against the CSV size in MB; a target of 2 allows twice the
        // CSV size.
        Print("open_peak_memory_mb", peakKb / 1024.0, csvMb, 2);
        std::fprintf(stderr, "row store holds %.1f MB\n", ds.store().MemoryBytes() / 1048576.0);
    } catch (const DataError& e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

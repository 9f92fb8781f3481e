// The mixer's update-or-insert: N source rows into a destination of N rows of which half
// share a key with the source; E and I steps on one key, six mapped fields besides the key.
//   bench_mixer make <folder> <rows>   writes src.db and dst0.db (the destination before a run)
//   bench_mixer run <template>         runs the template once and prints seconds= (wall), cpu=
//                                      (process CPU time of the run), result=, dump=
// scripts/bench mixer runs it beside the sqlite3 shell doing the same upsert.
#include "platform/data/connection.h"
#include "platform/os/ansi_text.h"
#include "tumbler/engine/shake.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

const char* const kTable = "CREATE TABLE T (k INTEGER PRIMARY KEY, a TEXT, b INTEGER, c REAL, d TEXT, e INTEGER, f TEXT)";

void Exec(const QString& db, const QStringList& statements)
{
    platform::data::Connection c;
    c.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + db);
    c.Open();
    for (const QString& s : statements)
        c.Execute(s);
}

int Make(const QString& folder, qint64 rows)
{
    const QString n = QString::number(rows), half = QString::number(rows / 2);
    const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    Exec(folder + QStringLiteral("/src.db"),
         {kTable, series.arg(n) + QStringLiteral("INSERT INTO T SELECT i, 'name ' || i, i * 3, i * 0.25, "
                                                 "'code' || (i % 97), i % 1000, 'source row' FROM n")});
    // Keys 2, 4, ... N are shared with the source; N + 1 ... N + N/2 are not.
    Exec(folder + QStringLiteral("/dst0.db"),
         {kTable, series.arg(n) + QStringLiteral("INSERT INTO T SELECT CASE WHEN i <= %1 THEN 2 * i ELSE %2 + i END, "
                                                 "'old ' || i, i, 0.5, 'x', 0, 'destination row' FROM n")
                      .arg(half, half)});
    const QStringList tpl{
        QStringLiteral("; benchmark: update-or-insert between two SQLite files"),
        QStringLiteral("[SOURCETYPE];MDB"),
        QStringLiteral("[SOURCEDATASOURCE];") + folder + QStringLiteral("/src.db"),
        QStringLiteral("[SOURCETABLE];T"),
        QStringLiteral("[DESTTYPE];MDB"),
        QStringLiteral("[DESTDATASOURCE];") + folder + QStringLiteral("/dst.db"),
        QStringLiteral("[DESTTABLE];T"),
        QStringLiteral("[EDITONFIELDS];k"),
        QStringLiteral("[INSERTONFIELDS];k"),
        QStringLiteral("[MIXFIELD];k;k"),
        QStringLiteral("[MIXFIELD];a;a"),
        QStringLiteral("[MIXFIELD];b;b"),
        QStringLiteral("[MIXFIELD];c;c"),
        QStringLiteral("[MIXFIELD];d;d"),
        QStringLiteral("[MIXFIELD];e;e"),
        QStringLiteral("[MIXFIELD];f;f"),
    };
    return platform::os::WriteAnsiLines(folder + QStringLiteral("/mixer.qbt"), tpl) ? 0 : 1;
}

int Run(const QString& templatePath)
{
    QString dump;
    int mixed = 0, iCount = 0, eCount = 0;
    QElapsedTimer t;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    t.start();
    const std::uint8_t result = Shake(templatePath, QString(), [](int) {}, dump, mixed, iCount, eCount);
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    const double cpu = double(c1.tv_sec - c0.tv_sec) + double(c1.tv_nsec - c0.tv_nsec) / 1e9;
    std::printf("seconds=%.4f\ncpu=%.4f\nresult=%d\nmixed=%d\ne=%d\ni=%d\ndump=%s\n", seconds, cpu, int(result), mixed, eCount, iCount,
                qPrintable(dump));
    return result == 0 ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 4 && args[1] == QLatin1String("make"))
            return Make(args[2], args[3].toLongLong());
        if (args.size() == 3 && args[1] == QLatin1String("run"))
            return Run(args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: bench_mixer make <folder> <rows> | run <template>\n");
    return 1;
}

// Opening a workbook of 100,000 rows x 10 columns and fetching its sheet into a data set.
//   bench_workbook make <file.xlsx>   writes the workbook (numbers, texts, dates, Booleans)
//   bench_workbook run <file.xlsx>    prints "seconds=<best of 3>" for open + fetch
//   bench_workbook write <file.xlsx>  prints "seconds=..." for one changed cell committed
//                                     (the whole sheet is written back)
// bench/run_workbook.sh runs it beside openpyxl (read-only mode) iterating the same sheet.
#include "platform/data/connection.h"
#include "platform/data/data_set.h"
#include "platform/data/data_error.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <xlsxwriter.h>

using namespace platform::data;

namespace {

// The number of data rows below the header. Run expects exactly this many records back, so Make
// and Run must agree.
constexpr int kRows = 100000;

// Writes the sheet Data with a header row and kRows rows of ten columns. Returns 0 only when
// workbook_close reports no error.
int Make(const char* path)
{
    lxw_workbook* wb = workbook_new(path);
    lxw_format* date = workbook_add_format(wb);
    // Date columns hold plain numbers; only this number format marks them as dates in the
    // workbook.
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* s = workbook_add_worksheet(wb, "Data");
    const char* head[] = {"ID", "Customer", "City", "Amount", "Price", "Ordered", "Shipped", "Paid", "Note", "Qty"};
    for (int c = 0; c < 10; ++c)
        worksheet_write_string(s, 0, lxw_col_t(c), head[c], nullptr);
    const char* cities[] = {"Praha", "Brno", "Ostrava", "Plzeň", "Liberec", "Olomouc", "Zlín", "Kladno"};
    char buf[64];
    // Row 0 holds the header, so data fill rows 1..kRows and row r has ID r.
    for (int r = 1; r <= kRows; ++r) {
        const auto row = lxw_row_t(r);
        worksheet_write_number(s, row, 0, r, nullptr);
        // r % 20000 makes customer names repeat every 20000 rows; rows 5 and 20005 both get
        // "Zákazník 00005".
        std::snprintf(buf, sizeof buf, "Zákazník %05d", r % 20000);
        worksheet_write_string(s, row, 1, buf, nullptr);
        worksheet_write_string(s, row, 2, cities[r % 8], nullptr);
        worksheet_write_number(s, row, 3, (r * 37) % 1000 + 0.25, nullptr);
        worksheet_write_number(s, row, 4, (r % 997) * 1.5, nullptr);
        worksheet_write_number(s, row, 5, 40000 + r % 3000, date);
        // Shipped is always the Ordered value plus 3 for the same row, and both cycle over 3000
        // values.
        worksheet_write_number(s, row, 6, 40003 + r % 3000, date);
        // Paid is true on every third row.
        worksheet_write_boolean(s, row, 7, r % 3 == 0, nullptr);
        std::snprintf(buf, sizeof buf, "poznámka číslo %d", r);
        worksheet_write_string(s, row, 8, buf, nullptr);
        worksheet_write_number(s, row, 9, r % 50, nullptr);
    }
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}

// Times connection open, sheet fetch and shape check together, three times, and prints the best
// wall-clock time. A wrong shape returns 1 before anything is printed.
int Run(const char* path)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        Connection c;
        c.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=Excel 8.0;"
                                             "Persist Security Info=False").arg(QString::fromLocal8Bit(path)));
        c.Open();
        DataSet ds(&c);
        // The [Data$] table name refers to the sheet named Data that Make writes.
        ds.SetTableName(QStringLiteral("[Data$]"));
        ds.Open();
        if (ds.RecordCount() != kRows || ds.FieldCount() != 10) {
            std::fprintf(stderr, "unexpected shape %d x %d\n", ds.RecordCount(), ds.FieldCount());
            return 1;
        }
        // Read after the shape check and before Close, so closing is not part of the time.
        const double s = t.nsecsElapsed() / 1e9;
        best = std::min(best, s);
        ds.Close();
        c.Close();
    }
    std::printf("seconds=%.4f\n", best);
    return 0;
}

// Times one UPDATE of Qty on the row with ID 5 inside a transaction, commit included. Opening the
// connection happens before the timer starts.
int Write(const char* path)
{
    Connection c;
    c.SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=Excel 8.0;"
                                         "Persist Security Info=False").arg(QString::fromLocal8Bit(path)));
    c.Open();
    QElapsedTimer t;
    t.start();
    c.BeginTrans();
    c.Execute(QStringLiteral("UPDATE [Data$] SET Qty = Qty + 1 WHERE ID = 5"));
    c.CommitTrans();
    std::printf("seconds=%.4f\n", t.nsecsElapsed() / 1e9);
    return 0;
}

} // namespace

// Needs exactly two arguments; any verb other than make or write runs the read benchmark.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s make|run <file.xlsx>\n", argv[0]);
        return 2;
    }
    try {
        if (qstrcmp(argv[1], "make") == 0)
            return Make(argv[2]);
        if (qstrcmp(argv[1], "write") == 0)
            return Write(argv[2]);
        return Run(argv[2]);
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

/*
 * Loads every worksheet of an .xls file through FreeXL into WorkbookData, cell by cell over each
 * sheet's reported dimensions. Integers and doubles are stored as numbers, and text goes into the
 * data's string store. Date, datetime and time values, which FreeXL gives as text, are parsed back
 * into day serials. Empty and unparseable cells are skipped. Fail turns any FreeXL error code into
 * a DataError, and FreeXlHandle closes the handle on every exit.
 */
#include "platform/data/xls_reader.h"
#include "platform/data/data_error.h"
#include "platform/data/value_convert.h"
#include <QDateTime>
#include <QFile>
#include <freexl.h>

namespace platform::data {

namespace {

// Closes the FreeXL handle when it goes out of scope, including when Fail throws.
class FreeXlHandle {
public:
    ~FreeXlHandle()
    {
        if (h_)
            freexl_close(h_);
    }
    const void* h_ = nullptr;
};

// Missing-file and out-of-memory codes get their own messages; every other code is reported with
// its number.
[[noreturn]] void Fail(int code)
{
    if (code == FREEXL_FILE_NOT_FOUND)
        throw DataError(QStringLiteral("The workbook file cannot be read."));
    if (code == FREEXL_INSUFFICIENT_MEMORY)
        throw DataError(QStringLiteral("Not enough memory to read the workbook."));
    throw DataError(QStringLiteral("The workbook is damaged or is not an Excel 97-2003 workbook (FreeXL error %1).").arg(code));
}

} // namespace

WorkbookData ReadXlsFile(const QString& path)
{
    FreeXlHandle xls;
    int rc = freexl_open(QFile::encodeName(path).constData(), &xls.h_);
    if (rc != FREEXL_OK)
        Fail(rc);
    unsigned int info = 0;
    if (freexl_get_info(xls.h_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw DataError(QStringLiteral("The workbook is protected by a password and cannot be opened."));
    unsigned int sheets = 0;
    if ((rc = freexl_get_info(xls.h_, FREEXL_BIFF_SHEET_COUNT, &sheets)) != FREEXL_OK)
        Fail(rc);
    WorkbookData data;
    for (unsigned short s = 0; s < sheets; ++s) {
        WorkbookSheet sheet;
        const char* name = nullptr;
        if ((rc = freexl_get_worksheet_name(xls.h_, s, &name)) != FREEXL_OK)
            Fail(rc);
        sheet.name = QString::fromUtf8(name ? name : "");
        if ((rc = freexl_select_active_worksheet(xls.h_, s)) != FREEXL_OK)
            Fail(rc);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if ((rc = freexl_worksheet_dimensions(xls.h_, &rows, &cols)) != FREEXL_OK)
            Fail(rc);
        // Dimensions above the sheet limits are refused before the rows times columns loop starts.
        if (rows > unsigned(kMaxSheetRows) || cols > kMaxSheetColumns)
            throw DataError(QStringLiteral("The workbook is damaged (a sheet of %1 rows).").arg(rows));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if ((rc = freexl_get_cell_value(xls.h_, r, c, &v)) != FREEXL_OK)
                    Fail(rc);
                WorkbookCell cell;
                cell.row = int(r);
                cell.col = int(c);
                switch (v.type) {
                case FREEXL_CELL_INT:
                    // Numeric cells keep the kind WorkbookCell starts with.
                    cell.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = CellKind::Text;
                    cell.text = data.addString(QString::fromUtf8(v.value.text_value ? v.value.text_value : ""));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const QString t = QString::fromUtf8(v.value.text_value ? v.value.text_value : "");
                    double serial = 0;
                    if (v.type == FREEXL_CELL_TIME) {
                        const QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
                        if (!time.isValid())
                            continue;
                        // A time-only value is a fraction of a day; for example, "06:00:00" is
                        // 21600000 ms, which gives 0.25.
                        serial = time.msecsSinceStartOfDay() / 86400000.0;
                    } else if (!ParseIsoDateTime(t, serial)) {
                        // A date that ParseIsoDateTime rejects is skipped rather than failing the
                        // read.
                        continue;
                    }
                    cell.kind = CellKind::Date;
                    cell.number = serial;
                    break;
                }
                default:
                    // continue skips the push below, so empty cells leave no entry.
                    continue; // empty
                }
                sheet.cells.push_back(std::move(cell));
            }
        }
        data.sheets.push_back(std::move(sheet));
    }
    return data;
}

} // namespace platform::data

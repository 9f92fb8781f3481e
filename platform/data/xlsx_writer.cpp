/*
 * Maps workbook content onto libxlsxwriter calls and turns every library error into a DataError.
 * The constructor opens the workbook handle, and AddSheet makes a worksheet current. The Write
 * methods and WriteCell then send cells to that worksheet, each passing the library's return code
 * through check, which names the failing cell from sheetName_. formatFor builds each distinct
 * number format once and caches it in formats_. Close or the destructor writes the file; Close
 * clears wb_ first, so the destructor never closes the handle a second time.
 */
#include "platform/data/xlsx_writer.h"
#include "platform/data/data_error.h"
#include <QFile>
#include <cmath>
#include <xlsxwriter.h>

namespace platform::data {

// Doubles every apostrophe and wraps the result in apostrophes, so "Bob's" becomes 'Bob''s'. The
// copy is needed because replace works in place.
QString QuoteSheetName(const QString& name)
{
    QString n = name;
    return u'\'' + n.replace(u'\'', QStringLiteral("''")) + u'\'';
}

XlsxWriter::XlsxWriter(const QString& path) : path_(path)
{
    // constant_memory makes the library flush each finished row, which is why cells must arrive
    // row by row; use_zip64 lets the archive grow past the plain ZIP size limits.
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    opt.use_zip64 = LXW_TRUE;
    // encodeName gives the path in the file system's 8-bit encoding, which the C library expects.
    const QByteArray p = QFile::encodeName(path);
    wb_ = workbook_new_opt(p.constData(), &opt);
    if (!wb_)
        throw DataError(QStringLiteral("The workbook cannot be created (not enough memory)."));
}

XlsxWriter::~XlsxWriter()
{
    // wb_ is null here once Close has run, so a closed workbook is not closed again.
    if (wb_) {
        // Closing is the only way to release the workbook; the caller removes the file.
        workbook_close(wb_);
    }
}

void XlsxWriter::AddSheet(const QString& name, bool hidden)
{
    const QByteArray n = name.toUtf8();
    // The name is validated before the sheet is added, so a bad name yields a message that states
    // the rules rather than a bare failure.
    if (workbook_validate_sheet_name(wb_, n.constData()) != LXW_NO_ERROR)
        throw DataError(QStringLiteral("'%1' cannot be the name of an Excel sheet (at most 31 characters, "
                                       "none of []:*?/\\, not used twice).").arg(name));
    ws_ = workbook_add_worksheet(wb_, n.constData());
    if (!ws_)
        throw DataError(QStringLiteral("The sheet '%1' cannot be added to the workbook.").arg(name));
    if (hidden)
        worksheet_hide(ws_);
    // Remembered only for check, which puts the sheet name into the reference of a failing cell.
    sheetName_ = name;
}

lxw_format* XlsxWriter::formatFor(const WorkbookFormat* f, bool date, double value)
{
    // The cache key is "c:" plus a custom code or "b:" plus a built-in id, so equal formats from
    // different cells share one lxw_format.
    QString key;
    if (f && !f->code.isEmpty())
        key = QStringLiteral("c:") + f->code;
    else if (f && f->builtinId > 0)
        key = QStringLiteral("b:") + QString::number(f->builtinId);
    else if (!date)
        return nullptr;
    // A date whose format is missing or is not a date format gets a default format chosen by
    // whether the serial has a fraction: 45000 gets yyyy-mm-dd and 45000.5 also gets hh:mm:ss. A
    // null format on a non-date returns nullptr, which means the general format.
    if (date && (key.isEmpty() || !(f->code.isEmpty() ? IsBuiltinDateFormat(f->builtinId) : IsDateFormatCode(f->code))))
        key = value == std::floor(value) ? QStringLiteral("c:yyyy-mm-dd") : QStringLiteral("c:yyyy-mm-dd hh:mm:ss");
    auto it = formats_.find(key);
    if (it != formats_.end())
        return *it;
    lxw_format* fmt = workbook_add_format(wb_);
    // A "b:" key selects a built-in number format by index; any other key passes its text after
    // the two-character prefix as a custom format code.
    if (key.startsWith(QStringLiteral("b:")))
        format_set_num_format_index(fmt, uint8_t(key.mid(2).toInt()));
    else
        format_set_num_format(fmt, key.mid(2).toUtf8().constData());
    formats_.insert(key, fmt);
    return fmt;
}

void XlsxWriter::check(int error, int row, int col)
{
    if (error == LXW_NO_ERROR)
        return;
    // Rows are zero-based in the library, so one is added for the reference shown to the user.
    const QString cell = QuoteSheetName(sheetName_) + u'!' + ColumnLetters(col) + QString::number(row + 1);
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        throw DataError(QStringLiteral("The text for the cell %1 is longer than the 32767 characters an Excel cell can hold.").arg(cell));
    throw DataError(QStringLiteral("The cell %1 cannot be written: %2").arg(cell, QString::fromUtf8(lxw_strerror(lxw_error(error)))));
}

void XlsxWriter::WriteNumber(int row, int col, double value, const WorkbookFormat* format)
{
    check(worksheet_write_number(ws_, lxw_row_t(row), lxw_col_t(col), value, formatFor(format, false, value)), row, col);
}

void XlsxWriter::WriteDate(int row, int col, double serial, const WorkbookFormat* format)
{
    check(worksheet_write_number(ws_, lxw_row_t(row), lxw_col_t(col), serial, formatFor(format, true, serial)), row, col);
}

void XlsxWriter::WriteText(int row, int col, const QString& text)
{
    const QByteArray u = text.toUtf8();
    check(worksheet_write_string(ws_, lxw_row_t(row), lxw_col_t(col), u.constData(), nullptr), row, col);
}

void XlsxWriter::WriteBoolean(int row, int col, bool value)
{
    check(worksheet_write_boolean(ws_, lxw_row_t(row), lxw_col_t(col), value ? 1 : 0, nullptr), row, col);
}

void XlsxWriter::WriteCell(const WorkbookCell& c, const WorkbookData& data, const WorkbookSheet& sheet)
{
    const auto& formats = data.formats;
    const auto& formulas = sheet.formulas;
    const QString& text = data.textOf(c);
    // A format index outside the workbook's format list is treated as no format.
    const WorkbookFormat* f = c.format >= 0 && c.format < int(formats.size()) ? &formats[size_t(c.format)] : nullptr;
    const auto r = lxw_row_t(c.row);
    const auto col = lxw_col_t(c.col);
    // A formula cell is written with its cached result. Text and error results are cached as
    // strings and get no date default; every other kind is cached as its number, and Date cells
    // still get a date format.
    if (c.formula >= 0 && c.formula < int(formulas.size())) {
        const QByteArray fx = formulas[size_t(c.formula)].toUtf8();
        switch (c.kind) {
        case CellKind::Text:
        case CellKind::Error:
            check(worksheet_write_formula_str(ws_, r, col, fx.constData(), formatFor(f, false, 0), text.toUtf8().constData()), c.row, c.col);
            return;
        default:
            check(worksheet_write_formula_num(ws_, r, col, fx.constData(), formatFor(f, c.kind == CellKind::Date, c.number), c.number),
                  c.row, c.col);
            return;
        }
    }
    switch (c.kind) {
    case CellKind::Number:
        WriteNumber(c.row, c.col, c.number, f);
        return;
    case CellKind::Date:
        WriteDate(c.row, c.col, c.number, f);
        return;
    case CellKind::Text:
        WriteText(c.row, c.col, text);
        return;
    case CellKind::Boolean:
        WriteBoolean(c.row, c.col, c.number != 0);
        return;
    // An error cell without a formula is written with its error text as both the formula and the
    // cached string result.
    case CellKind::Error: {
        const QByteArray e = text.toUtf8();
        check(worksheet_write_formula_str(ws_, r, col, e.constData(), nullptr, e.constData()), c.row, c.col);
        return;
    }
    }
}

void XlsxWriter::DefineName(const QString& name, const QString& refersTo)
{
    const QByteArray n = name.toUtf8();
    // The library expects the formula form, so "=" is prepended: "Data!$A$1" becomes "=Data!$A$1".
    const QByteArray f = (u'=' + refersTo).toUtf8();
    if (workbook_define_name(wb_, n.constData(), f.constData()) != LXW_NO_ERROR)
        throw DataError(QStringLiteral("The name '%1' cannot be defined in the workbook.").arg(name));
}

void XlsxWriter::Close()
{
    // wb_ is cleared before closing, so a failed close still leaves the destructor nothing to
    // close.
    lxw_workbook* wb = wb_;
    wb_ = nullptr;
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        throw DataError(QStringLiteral("The workbook cannot be written: %1").arg(QString::fromUtf8(lxw_strerror(err))));
}

} // namespace platform::data

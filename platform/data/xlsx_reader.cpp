/*
 * Reads an .xlsx package into WorkbookData from a file, an in-memory buffer, or a map of extracted
 * parts, all through the Package interface. Reader::run reads xl/workbook.xml for the sheets, the
 * 1904 flag and the defined names, then the relationships that map each sheet to its part. It then
 * reads the styles, which mark date formats, and the shared strings. Sheets come last because cell
 * parsing needs the formats, the string count and the date system. Sheets and shared strings go
 * through the byte-level XmlScan; the smaller parts go through QXmlStreamReader.
 */
#include "platform/data/xlsx_reader.h"
#include "platform/data/data_error.h"
#include "platform/data/value_convert.h"
#include "platform/data/xlsx_scan.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <zip.h>
#include <charconv>
#include <cmath>
#include <optional>

namespace platform::data {

namespace {

constexpr double kDate1904Offset = 1462; // days between the 1900 and 1904 date systems

[[noreturn]] void Damaged(const QString& what)
{
    // Every structural failure in a package shares this message, with the detail in parentheses.
    throw DataError(QStringLiteral("The workbook is damaged or is not an Excel workbook (%1).").arg(what));
}

// The parts of a package by name.
class Package {
public:
    virtual ~Package() = default;
    virtual bool has(const QString& name) const = 0;
    virtual std::optional<QByteArray> read(const QString& name, qint64 limit) const = 0;
};

// Holds only a reference to the map, which must outlive the package; the entry function keeps it
// alive for the whole read.
class PartsPackage final : public Package {
public:
    explicit PartsPackage(const QHash<QString, QByteArray>& parts) : parts_(parts) {}
    bool has(const QString& name) const override { return parts_.contains(name); }
    std::optional<QByteArray> read(const QString& name, qint64 limit) const override
    {
        auto it = parts_.constFind(name);
        if (it == parts_.constEnd())
            return std::nullopt;
        // The same size limit as zip entries applies to parts already in memory.
        if (it->size() > limit)
            throw DataError(QStringLiteral("The workbook part %1 is too large to be read.").arg(name));
        return *it;
    }

private:
    const QHash<QString, QByteArray>& parts_;
};

class ZipPackage final : public Package {
public:
    explicit ZipPackage(const QString& path)
    {
        int code = 0;
        za_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        if (!za_)
            failOpen(code);
    }
    ZipPackage(const QByteArray& data)
    {
        zip_error_t err;
        zip_error_init(&err);
        // The 0 flag leaves the bytes owned by data, which must outlive the archive.
        zip_source_t* src = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &err);
        if (!src) {
            zip_error_fini(&err);
            Damaged(QStringLiteral("no memory for the package"));
        }
        za_ = zip_open_from_source(src, ZIP_RDONLY, &err);
        if (!za_) {
            // When the open fails, the source still belongs to this code and is freed here; after
            // a successful open the archive owns it.
            zip_source_free(src);
            const int code = zip_error_code_zip(&err);
            zip_error_fini(&err);
            failOpen(code);
        }
        zip_error_fini(&err);
    }
    ~ZipPackage()
    {
        // The archive is only read, so it is discarded without writing anything back.
        if (za_)
            zip_discard(za_);
    }
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool has(const QString& name) const override { return locate(name) >= 0; }

    std::optional<QByteArray> read(const QString& name, qint64 limit) const override
    {
        const zip_int64_t idx = locate(name);
        if (idx < 0)
            return std::nullopt;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za_, zip_uint64_t(idx), 0, &st) != 0)
            Damaged(QStringLiteral("cannot read %1").arg(name));
        // An encrypted entry is refused as a password-protected workbook.
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw DataError(QStringLiteral("The workbook is protected by a password and cannot be opened."));
        if ((st.valid & ZIP_STAT_SIZE) && zip_int64_t(st.size) > limit)
            throw DataError(QStringLiteral("The workbook part %1 is too large to be read (%2 bytes).").arg(name).arg(st.size));
        zip_file_t* f = zip_fopen_index(za_, zip_uint64_t(idx), 0);
        if (!f)
            Damaged(QStringLiteral("cannot open %1: %2").arg(name, QString::fromUtf8(zip_strerror(za_))));
        // Read straight into the buffer; the stated size is only a hint (capped), the data decides.
        QByteArray out;
        qsizetype used = 0;
        // The first buffer is the stated size plus one, capped at 64 MiB, or 64 KiB when no size
        // is stated, plus one more byte. A stated 1000 gives 1002, so data beyond the stated size
        // still shows up.
        out.resize(qsizetype(std::min<zip_uint64_t>((st.valid & ZIP_STAT_SIZE) ? st.size + 1 : 65536, 64u << 20)) + 1);
        for (;;) {
            if (used == out.size())
                out.resize(std::min<qsizetype>(out.size() * 2, qsizetype(limit) + 1));
            const zip_int64_t n = zip_fread(f, out.data() + used, zip_uint64_t(out.size() - used));
            if (n < 0) {
                const QString msg = QString::fromUtf8(zip_error_strerror(zip_file_get_error(f)));
                zip_fclose(f);
                Damaged(QStringLiteral("cannot unpack %1: %2").arg(name, msg));
            }
            if (n == 0)
                break;
            used += qsizetype(n);
            if (used > limit) {
                zip_fclose(f);
                throw DataError(QStringLiteral("The workbook part %1 is too large to be read.").arg(name));
            }
        }
        zip_fclose(f);
        // The buffer is trimmed to the bytes actually read.
        out.resize(used);
        return out;
    }

private:
    [[noreturn]] static void failOpen(int code)
    {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        const QString msg = QString::fromUtf8(zip_error_strerror(&err));
        zip_error_fini(&err);
        Damaged(msg);
    }
    zip_int64_t locate(const QString& name) const
    {
        const QByteArray n = name.toUtf8();
        // An exact name match is tried first, then a case-insensitive one.
        zip_int64_t i = zip_name_locate(za_, n.constData(), 0);
        if (i < 0)
            i = zip_name_locate(za_, n.constData(), ZIP_FL_NOCASE);
        return i;
    }

    zip_t* za_ = nullptr;
};

void CheckXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        Damaged(QStringLiteral("%1, line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
}

QString AttrValue(const QXmlStreamAttributes& attrs, QLatin1StringView localName)
{
    // name() is the local name, so a namespaced attribute such as r:id matches "id".
    for (const auto& a : attrs)
        if (a.name() == localName)
            return a.value().toString();
    return {};
}

// "_x000D_" escapes of characters that XML cannot hold.
QString DecodeEscapes(QString s)
{
    // Most strings have no escapes and are returned without a copy loop.
    if (!s.contains(QStringLiteral("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape needs seven characters, "_x", four hex digits and "_"; "_x000D_" becomes
        // U+000D. With bad hex digits, the underscore is kept as text.
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(s).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text of <si> or <is>: every <t>, phonetic runs left out. The scanner stands on the start.
QString ReadRichText(XmlScan& x, std::string_view element)
{
    QString text;
    // End tags of inner runs are passed over; only the end tag of the element itself stops the
    // loop.
    for (XmlScan::Token t; (t = x.next()) != XmlScan::End && t != XmlScan::Error;) {
        if (t == XmlScan::EndTag) {
            if (x.name() == element)
                break;
            continue;
        }
        if (x.name() == "t")
            text += x.text();
        else if (x.name() == "rPh")
            x.skip();
    }
    return DecodeEscapes(std::move(text));
}

QString ResolveTarget(const QString& target)
{
    // Absolute targets drop the leading slash; relative ones resolve under xl/, so
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// "'My Sheet'!$A$1:$C$10" into a name record; false for anything but one plain range.
bool ParseNameRange(const QString& refersTo, WorkbookName& out)
{
    // The last '!' separates the sheet from the range.
    const qsizetype bang = refersTo.lastIndexOf(u'!');
    if (bang <= 0)
        return false;
    QString sheet = refersTo.left(bang);
    if (sheet.startsWith(u'=') )
        sheet.remove(0, 1);
    // A quoted sheet name has its doubled apostrophes undone ('It''s' gives It's); an unquoted one
    // with an apostrophe or a comma is not one plain range.
    if (sheet.size() >= 2 && sheet.front() == u'\'' && sheet.back() == u'\'')
        sheet = sheet.mid(1, sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    else if (sheet.contains(u'\'') || sheet.contains(u','))
        return false;
    const QString range = refersTo.mid(bang + 1);
    const QStringList parts = range.split(u':');
    if (parts.isEmpty() || parts.size() > 2)
        return false;
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    // Tries a single cell first; a whole-column part is read by appending row 1 to get its column,
    // then spans rows 0 to kMaxSheetRows - 1.
    auto cell = [](const QString& p, int& r, int& c, bool end) {
        if (ParseCellReference(p, r, c))
            return true;
        // whole columns ($A:$C)
        int rr = 0;
        if (ParseCellReference(p + QStringLiteral("1"), rr, c)) {
            r = end ? kMaxSheetRows - 1 : 0;
            return true;
        }
        return false;
    };
    if (!cell(parts[0], r1, c1, false))
        return false;
    if (parts.size() == 2) {
        if (!cell(parts[1], r2, c2, true))
            return false;
    } else {
        r2 = r1;
        c2 = c1;
    }
    out.sheet = sheet;
    // Corners are normalised, so C10:A1 gives the same record as A1:C10.
    out.row1 = std::min(r1, r2);
    out.row2 = std::max(r1, r2);
    out.col1 = std::min(c1, c2);
    out.col2 = std::max(c1, c2);
    return true;
}

struct SheetRef {
    QString name;
    QString relId;
    bool hidden = false;
};

class Reader {
public:
    // Keeps references to the package and the options; both must outlive the Reader, which holds
    // for the entry functions below.
    Reader(const Package& zip, const XlsxReadOptions& opt) : zip_(zip), opt_(opt) {}

    WorkbookData run()
    {
        const auto wb = zip_.read(QStringLiteral("xl/workbook.xml"), opt_.maxEntryBytes);
        if (!wb) {
            // With no workbook part, an EncryptionInfo entry marks a password-protected package
            // rather than a damaged one.
            if (zip_.has(QStringLiteral("EncryptionInfo")))
                throw DataError(QStringLiteral("The workbook is protected by a password and cannot be opened."));
            Damaged(QStringLiteral("the package has no xl/workbook.xml"));
        }
        std::vector<SheetRef> refs = readWorkbook(*wb);
        const QHash<QString, QString> rels = readRels();
        readStyles();
        readSharedStrings();
        // The shared strings make up the first sharedCount_ entries of data_.strings; strings that
        // cells add later come after them, and "s" cells may index only the shared ones.
        sharedCount_ = int(data_.strings.size());
        for (const SheetRef& r : refs) {
            WorkbookSheet sheet;
            sheet.name = r.name;
            sheet.hidden = r.hidden;
            const QString part = rels.value(r.relId);
            // A sheet without a worksheet relationship is not added at all.
            if (part.isEmpty())
                continue; // a chart sheet or a dangling reference: not a table
            // onlySheets limits which sheets get their cells read; the rest still appear, empty,
            // so sheet order and count are kept.
            if (opt_.onlySheets.isEmpty() || opt_.onlySheets.contains(r.name)) {
                const auto xml = zip_.read(part, opt_.maxEntryBytes);
                if (!xml)
                    Damaged(QStringLiteral("the part %1 of the sheet %2 is missing").arg(part, r.name));
                readSheet(*xml, part, sheet);
            }
            data_.sheets.push_back(std::move(sheet));
        }
        return std::move(data_);
    }

private:
    std::vector<SheetRef> readWorkbook(const QByteArray& bytes)
    {
        std::vector<SheetRef> refs;
        QXmlStreamReader xml(bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto n = xml.name();
            if (n == QLatin1StringView("workbookPr")) {
                const QString v = AttrValue(xml.attributes(), QLatin1StringView("date1904"));
                // "1" or "true" in any case switches the cell serials to the 1904 date system.
                date1904_ = v == QLatin1StringView("1") || v.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
            } else if (n == QLatin1StringView("sheet")) {
                const auto attrs = xml.attributes();
                SheetRef r;
                r.name = AttrValue(attrs, QLatin1StringView("name"));
                r.relId = AttrValue(attrs, QLatin1StringView("id"));
                const QString state = AttrValue(attrs, QLatin1StringView("state"));
                // Any state other than "visible", such as "hidden", marks the sheet as hidden.
                r.hidden = !state.isEmpty() && state != QLatin1StringView("visible");
                if (!r.name.isEmpty())
                    refs.push_back(r);
            } else if (n == QLatin1StringView("definedName")) {
                const auto attrs = xml.attributes();
                WorkbookName nm;
                nm.name = AttrValue(attrs, QLatin1StringView("name"));
                const bool local = attrs.hasAttribute(QLatin1StringView("localSheetId"));
                // readElementText consumes the whole element, so the loop continues after it.
                nm.refersTo = xml.readElementText().trimmed();
                // Sheet-local names and built-in _xlnm. names are skipped; ParseNameRange then
                // keeps only single plain ranges.
                if (local || nm.name.isEmpty() || nm.name.startsWith(QLatin1StringView("_xlnm."), Qt::CaseInsensitive))
                    continue;
                if (ParseNameRange(nm.refersTo, nm))
                    data_.names.push_back(nm);
            }
        }
        CheckXml(xml, QStringLiteral("xl/workbook.xml"));
        return refs;
    }

    QHash<QString, QString> readRels()
    {
        QHash<QString, QString> rels;
        const auto bytes = zip_.read(QStringLiteral("xl/_rels/workbook.xml.rels"), opt_.maxEntryBytes);
        if (!bytes)
            Damaged(QStringLiteral("the package has no xl/_rels/workbook.xml.rels"));
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1StringView("Relationship"))
                continue;
            const auto attrs = xml.attributes();
            const QString type = AttrValue(attrs, QLatin1StringView("Type"));
            // Only worksheet relationships are kept, so run skips other sheet types by finding no
            // part for them.
            if (!type.endsWith(QLatin1StringView("/worksheet")))
                continue;
            rels.insert(AttrValue(attrs, QLatin1StringView("Id")), ResolveTarget(AttrValue(attrs, QLatin1StringView("Target"))));
        }
        CheckXml(xml, QStringLiteral("xl/_rels/workbook.xml.rels"));
        return rels;
    }

    void readStyles()
    {
        const auto bytes = zip_.read(QStringLiteral("xl/styles.xml"), opt_.maxEntryBytes);
        if (!bytes)
            return;
        QHash<int, QString> codes;
        std::vector<int> xfFormats;
        QXmlStreamReader xml(*bytes);
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const auto tok = xml.readNext();
            // xf elements also appear outside cellXfs; only those inside it are indexed by a
            // cell's s attribute.
            if (tok == QXmlStreamReader::EndElement && xml.name() == QLatin1StringView("cellXfs"))
                inCellXfs = false;
            if (tok != QXmlStreamReader::StartElement)
                continue;
            const auto n = xml.name();
            if (n == QLatin1StringView("numFmt")) {
                const auto attrs = xml.attributes();
                codes.insert(AttrValue(attrs, QLatin1StringView("numFmtId")).toInt(),
                             AttrValue(attrs, QLatin1StringView("formatCode")));
            } else if (n == QLatin1StringView("cellXfs")) {
                inCellXfs = true;
            } else if (n == QLatin1StringView("xf") && inCellXfs) {
                xfFormats.push_back(AttrValue(xml.attributes(), QLatin1StringView("numFmtId")).toInt());
            }
        }
        CheckXml(xml, QStringLiteral("xl/styles.xml"));
        for (int id : xfFormats) {
            WorkbookFormat f;
            f.builtinId = id;
            f.code = codes.value(id);
            // A custom code decides whether a format is a date; without one, the built-in id does.
            const bool date = f.code.isEmpty() ? IsBuiltinDateFormat(id) : IsDateFormatCode(f.code);
            // isDate_ runs parallel to data_.formats, with the same index for the same style.
            isDate_.push_back(date);
            data_.formats.push_back(f);
        }
    }

    void readSharedStrings()
    {
        const auto bytes = zip_.read(QStringLiteral("xl/sharedStrings.xml"), opt_.maxEntryBytes);
        if (!bytes)
            return;
        XmlScan x(bytes->constData(), size_t(bytes->size()));
        for (XmlScan::Token t; (t = x.next()) != XmlScan::End && t != XmlScan::Error;) {
            if (t != XmlScan::StartTag)
                continue;
            if (x.name() == "sst") {
                int count = 0;
                const auto v = x.attr("uniqueCount");
                std::from_chars(v.data(), v.data() + v.size(), count);
                // Only a plausible count is reserved; a missing or unparseable count stays 0.
                if (count > 0 && count < 10'000'000)
                    data_.strings.reserve(size_t(count));
            } else if (x.name() == "si") {
                // A self-closing <si/> is an empty string, keeping later indices aligned.
                data_.strings.push_back(x.selfClosing() ? QString() : ReadRichText(x, "si"));
            }
        }
        if (!x.ok())
            Damaged(QStringLiteral("xl/sharedStrings.xml: %1").arg(x.error()));
    }

    void readSheet(const QByteArray& bytes, const QString& part, WorkbookSheet& sheet)
    {
        XmlScan x(bytes.constData(), size_t(bytes.size()));
        sheet.cells.reserve(size_t(bytes.size() / 20)); // a cell takes 20 bytes of XML at least
        int row = -1;
        int col = -1;
        bool inData = false;
        for (XmlScan::Token t; (t = x.next()) != XmlScan::End && t != XmlScan::Error;) {
            const std::string_view n = x.name();
            if (t == XmlScan::EndTag) {
                if (n == "sheetData")
                    inData = false;
                continue;
            }
            if (n == "sheetData") {
                // A self-closing sheetData has no rows, so cells after it are not taken as data.
                inData = !x.selfClosing();
            } else if (!inData) {
                continue;
            } else if (n == "row") {
                const auto r = x.attr("r");
                // A row without r follows the previous one; with r, the value must be a whole
                // decimal from 1 to kMaxSheetRows. Either way the column restarts.
                if (r.empty()) {
                    ++row;
                } else {
                    int v = 0;
                    const auto res = std::from_chars(r.data(), r.data() + r.size(), v);
                    if (res.ec != std::errc() || res.ptr != r.data() + r.size() || v < 1 || v > kMaxSheetRows)
                        Damaged(QStringLiteral("%1: bad row number %2").arg(part, QString::fromUtf8(r.data(), qsizetype(std::min<size_t>(r.size(), 20)))));
                    row = v - 1;
                }
                // Rows counted without r can still step past the limit.
                if (row >= kMaxSheetRows)
                    Damaged(QStringLiteral("%1: too many rows").arg(part));
                col = -1;
            } else if (n == "c") {
                readCell(x, part, sheet, row, col);
            }
        }
        if (!x.ok())
            Damaged(QStringLiteral("%1: %2").arg(part, x.error()));
    }

    // "B12" in bytes (the common case without "$"), else through the general reader.
    static bool ParseRef(std::string_view ref, int& row, int& col)
    {
        size_t i = 0;
        int c = 0, r = 0;
        // The fast path takes up to 3 capital letters and 7 digits; "B12" gives c 2 and r 12, so
        // row 11 and column 1. A form such as "$B$12" fails it and goes to ParseCellReference.
        while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3)
            c = c * 26 + (ref[i++] - 'A' + 1);
        const size_t digits = i;
        while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digits < 7)
            r = r * 10 + (ref[i++] - '0');
        if (digits > 0 && i > digits && i == ref.size() && r >= 1 && r <= kMaxSheetRows && c <= kMaxSheetColumns) {
            row = r - 1;
            col = c - 1;
            return true;
        }
        return ParseCellReference(QString::fromLatin1(ref.data(), qsizetype(std::min<size_t>(ref.size(), 32))), row, col)
            && ref.size() <= 32;
    }

    static QString Cut(std::string_view v) { return QString::fromUtf8(v.data(), qsizetype(std::min<size_t>(v.size(), 40))); }

    void readCell(XmlScan& x, const QString& part, WorkbookSheet& sheet, int& row, int& col)
    {
        const std::string_view ref = x.attr("r");
        const std::string_view type = x.attr("t");
        const std::string_view style = x.attr("s");
        // A cell without r takes the next column in the current row, or row 0 before any row;
        // after C3, that is column 3 in row 2.
        int r = row < 0 ? 0 : row, c = col + 1;
        if (!ref.empty() && !ParseRef(ref, r, c))
            Damaged(QStringLiteral("%1: bad cell reference %2").arg(part, Cut(ref)));
        if (c >= kMaxSheetColumns)
            Damaged(QStringLiteral("%1: too many columns").arg(part));
        row = r;
        col = c;
        int format = -1;
        if (!style.empty()) {
            const auto res = std::from_chars(style.data(), style.data() + style.size(), format);
            // A style index that is bad or out of range gives no format rather than an error.
            if (res.ec != std::errc() || format < 0 || format >= int(data_.formats.size()))
                format = -1;
        }
        const std::string typeText(type);
        QString formula, inlineText;
        bool hasValue = false, hasInline = false;
        // value_ and buffer_ are members reused by every cell; clearing value_ keeps the previous
        // cell's value out.
        value_.clear();
        if (!x.selfClosing()) {
            for (XmlScan::Token t; (t = x.next()) != XmlScan::End && t != XmlScan::Error;) {
                const std::string_view n = x.name();
                if (t == XmlScan::EndTag) {
                    if (n == "c")
                        break;
                    // Child elements are consumed whole, so any end tag other than </c> means the
                    // cell is not well nested.
                    Damaged(QStringLiteral("%1: cell %2 is not closed").arg(part, ColumnLetters(c) + QString::number(r + 1)));
                }
                if (n == "v") {
                    const std::string_view v = x.rawText(buffer_);
                    value_.assign(v.data(), v.size());
                    hasValue = true;
                } else if (n == "f") {
                    // Shared formulas are skipped; other formula text is kept only when details
                    // are requested.
                    const bool shared = x.attr("t") == "shared";
                    if (opt_.details && !shared)
                        formula = x.text();
                    else
                        x.skip();
                } else if (n == "is") {
                    inlineText = x.selfClosing() ? QString() : ReadRichText(x, "is");
                    hasInline = true;
                } else {
                    x.skip();
                }
            }
        }
        if (!x.ok())
            return; // reported by the caller
        WorkbookCell cell;
        cell.row = r;
        cell.col = c;
        cell.format = format;
        if (!formula.isEmpty()) {
            // The cell refers to its formula by index into sheet.formulas.
            cell.formula = int(sheet.formulas.size());
            sheet.formulas.push_back(formula);
        }
        const std::string_view value = Trim(value_);
        if (typeText == "s") {
            if (!hasValue)
                return;
            int idx = -1;
            const auto res = std::from_chars(value.data(), value.data() + value.size(), idx);
            // The value must be a whole index below sharedCount_; strings added by other cells are
            // not valid targets.
            if (res.ec != std::errc() || res.ptr != value.data() + value.size() || idx < 0 || idx >= sharedCount_)
                Damaged(QStringLiteral("%1: cell %2 names a missing shared string").arg(part, ColumnLetters(c) + QString::number(r + 1)));
            cell.kind = CellKind::Text;
            cell.text = idx;
        } else if (typeText == "inlineStr") {
            if (!hasInline && !hasValue)
                return;
            cell.kind = CellKind::Text;
            // Rich inline text is preferred; otherwise the raw <v> text is used with its escapes
            // decoded.
            cell.text = data_.addString(hasInline ? inlineText : DecodeEscapes(QString::fromUtf8(value_.data(), qsizetype(value_.size()))));
        } else if (typeText == "str") {
            if (!hasValue)
                return;
            cell.kind = CellKind::Text;
            cell.text = data_.addString(DecodeEscapes(QString::fromUtf8(value_.data(), qsizetype(value_.size()))));
        } else if (typeText == "b") {
            if (!hasValue)
                return;
            cell.kind = CellKind::Boolean;
            // "1" or "true" gives 1; any other value gives 0.
            cell.number = value == "1" || value == "true" ? 1 : 0;
        } else if (typeText == "e") {
            // An error cell is kept even without a <v>, with its code as text.
            cell.kind = CellKind::Error;
            cell.text = data_.addString(QString::fromUtf8(value.data(), qsizetype(value.size())));
        } else if (typeText == "d") {
            if (!hasValue)
                return;
            double serial = 0;
            if (!ParseIsoDateTime(QString::fromUtf8(value.data(), qsizetype(value.size())), serial))
                Damaged(QStringLiteral("%1: bad date %2").arg(part, Cut(value)));
            cell.kind = CellKind::Date;
            cell.number = serial;
        } else {
            if (!hasValue)
                return; // an empty cell that only carries a style
            double v = 0;
            const auto res = std::from_chars(value.data(), value.data() + value.size(), v);
            if (res.ec != std::errc() || res.ptr != value.data() + value.size() || !std::isfinite(v))
                Damaged(QStringLiteral("%1: cell %2 holds no number").arg(part, ColumnLetters(c) + QString::number(r + 1)));
            cell.number = v;
            // A number with a date format becomes a Date. In the 1904 system, 1462 is added to
            // move it into the 1900 system, so 0 becomes 1462.
            if (format >= 0 && isDate_[size_t(format)]) {
                cell.kind = CellKind::Date;
                if (date1904_)
                    cell.number += kDate1904Offset;
            }
        }
        sheet.cells.push_back(std::move(cell));
    }

    static std::string_view Trim(std::string_view v)
    {
        // Strips only ASCII spaces, tabs and line breaks from both ends.
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
            v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
            v.remove_suffix(1);
        return v;
    }

    const Package& zip_;
    const XlsxReadOptions& opt_;
    WorkbookData data_;
    int sharedCount_ = 0; // the shared strings lead data_.strings
    // value_ holds the current cell's <v> text; buffer_ is scratch space for rawText.
    std::string value_, buffer_;
    std::vector<bool> isDate_;
    bool date1904_ = false;
};

} // namespace

WorkbookData ReadXlsxFile(const QString& path, const XlsxReadOptions& options)
{
    // Each entry function wraps its source in a Package and runs one Reader over it.
    ZipPackage zip(path);
    return Reader(zip, options).run();
}

WorkbookData ReadXlsxBuffer(const QByteArray& data, const XlsxReadOptions& options)
{
    ZipPackage zip(data);
    return Reader(zip, options).run();
}

WorkbookData ReadXlsxParts(const QHash<QString, QByteArray>& parts, const XlsxReadOptions& options)
{
    PartsPackage package(parts);
    return Reader(package, options).run();
}

bool XlsxHasWorkbookPart(const QString& path)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za)
        return false;
    // The workbook part is looked up case-insensitively; any failure to open the zip gives false.
    const bool has = zip_name_locate(za, "xl/workbook.xml", ZIP_FL_NOCASE) >= 0;
    zip_discard(za);
    return has;
}

} // namespace platform::data

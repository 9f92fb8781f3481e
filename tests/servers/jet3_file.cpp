/*
 * Builds in memory a minimal Jet 3 database file with one user table, for tests that read it
 * through an Access driver. The file is six pages of kPage bytes in order: a header page, a data
 * page holding the usage maps, the catalog's definition and data pages, then the user table's
 * definition and data pages. TableDef, Row and DataPage write the page and row formats. The page
 * and row numbers passed between them must match that fixed order.
 */
#include "tests/servers/jet3_file.h"
#include <QtEndian>
#include <cstring>

namespace {

constexpr int kPage = 2048;

// These write little-endian integers at an offset inside an existing array and never grow it, so
// the offset must already lie within the page.
void Put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void Put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// RC4, as the file header's masked block is kept.
void Rc4(const unsigned char* key, int keyLen, char* data, int len)
{
    // Builds the key schedule first, then XORs the keystream into the data in place. Running it
    // twice with the same key gives back the input.
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLen]) & 255;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < len; ++n) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        data[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) & 255]);
    }
}

// For a fixed column, length is its byte width in the row. For a text column it is only the
// declared maximum written into the definition.
struct Column {
    quint8 type;
    QByteArray name;
    bool fixed;
    int fixedOffset; // fixed columns
    int varIndex;    // variable columns
    int length;
};

constexpr quint8 kLong = 0x04, kInt = 0x03, kDouble = 0x07, kDate = 0x08, kText = 0x0A, kOle = 0x0B;

// A table definition page.
QByteArray TableDef(bool system, int rowCount, const QList<Column>& cols, quint32 usageMap, quint32 freeMap)
{
    QByteArray p(kPage, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    p[2] = 'V';
    p[3] = 'C';
    Put32(p, 12, quint32(rowCount));
    p[20] = char(system ? 0x53 : 0x4e);
    // Variable columns are counted ahead of time because the header holding that count comes
    // before the column entries.
    int varCount = 0;
    for (const Column& c : cols)
        varCount += c.fixed ? 0 : 1;
    Put16(p, 21, quint16(cols.size()));
    Put16(p, 23, quint16(varCount));
    Put16(p, 25, quint16(cols.size()));
    Put32(p, 27, 0);
    Put32(p, 31, 0);
    // A map reference packs a page number above a row number in the low byte. For example, (1 <<
    // 8) | 2 names row 2 on page 1.
    Put32(p, 35, usageMap);
    Put32(p, 39, freeMap);
    int at = 43;
    // Each column takes an 18-byte entry. Its index goes in twice, text columns also get sort and
    // code page fields, and one flag byte differs between fixed and variable columns.
    for (int i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        p[at] = char(c.type);
        Put16(p, at + 1, quint16(i));
        Put16(p, at + 3, quint16(c.fixed ? 0 : c.varIndex));
        Put16(p, at + 5, quint16(i));
        if (c.type == kText) {
            Put16(p, at + 9, 0x0409);  // general sort order
            Put16(p, at + 11, 0x04E4); // windows-1252
        }
        p[at + 13] = char(c.fixed ? 0x03 : 0x02);
        Put16(p, at + 14, quint16(c.fixed ? c.fixedOffset : 0));
        Put16(p, at + 16, quint16(c.length));
        at += 18;
    }
    // Names follow the entries as length-prefixed bytes, so a name must be shorter than 256 bytes.
    for (const Column& c : cols) {
        p[at++] = char(c.name.size());
        std::memcpy(p.data() + at, c.name.constData(), size_t(c.name.size()));
        at += int(c.name.size());
    }
    Put16(p, at, 0xFFFF);
    // The stored length counts up to and including the two-byte end marker.
    Put32(p, 8, quint32(at + 2));
    return p;
}

// One row: column count, fixed values, variable values, then (backwards) the offsets, the
// count of variable columns and the null mask.
QByteArray Row(const QList<Column>& cols, const QList<QByteArray>& values)
{
    // The fixed area starts after the one-byte column count and runs to the end of the furthest
    // fixed column. For the user table that is 1 + 12 + 8 = 21 bytes.
    int fixedEnd = 1;
    for (const Column& c : cols)
        if (c.fixed)
            fixedEnd = qMax(fixedEnd, 1 + c.fixedOffset + c.length);
    QByteArray r(fixedEnd, '\0');
    r[0] = char(cols.size());
    quint8 nullMask = 0;
    QList<int> varOffsets;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].fixed && !values[i].isNull()) {
            std::memcpy(r.data() + 1 + cols[i].fixedOffset, values[i].constData(), size_t(cols[i].length));
            // A set bit marks a present value, and a null fixed value stays as zeros. The mask is
            // one byte, so at most eight columns fit.
            nullMask |= quint8(1 << i);
        }
    for (int i = 0; i < cols.size(); ++i)
        if (!cols[i].fixed) {
            // A start is recorded even for a null column, so it shares its start with whatever
            // follows and takes no bytes.
            varOffsets << int(r.size());
            if (!values[i].isNull()) {
                r += values[i];
                nullMask |= quint8(1 << i);
            }
        }
    const int eod = int(r.size());
    // The trailer runs backwards in one-byte offsets. The row of 'Hrebik' has 21 fixed bytes and 6
    // name bytes, then 27, 21, a count of 1 and mask 0x0F.
    if (!varOffsets.isEmpty()) {
        r += char(eod);
        for (int k = int(varOffsets.size()) - 1; k >= 0; --k)
            r += char(varOffsets[k]);
        r += char(varOffsets.size());
    }
    r += char(nullMask);
    return r;
}

// A data page with the rows, stored from the end of the page backwards.
QByteArray DataPage(quint32 tableDefPage, const QList<QByteArray>& rows)
{
    QByteArray p(kPage, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    Put32(p, 4, tableDefPage);
    Put16(p, 8, quint16(rows.size()));
    int end = kPage;
    // The first row sits highest on the page, and each row's start goes into the offset table
    // after the 10-byte header.
    for (int i = 0; i < rows.size(); ++i) {
        const int start = end - int(rows[i].size());
        std::memcpy(p.data() + start, rows[i].constData(), size_t(rows[i].size()));
        Put16(p, 10 + 2 * i, quint16(start));
        end = start;
    }
    // Free space is the gap between the end of the offset table and the lowest row.
    Put16(p, 2, quint16(end - (10 + 2 * int(rows.size()))));
    return p;
}

// A usage map (type 0): which pages from page 0 on a table owns.
QByteArray UsageMap(const QList<int>& pages)
{
    // Five zero bytes come first, then a 16-byte bitmap, so only pages 0 to 127 can be marked.
    // Page 5 sets bit 5 of the first bitmap byte.
    QByteArray m(5 + 16, '\0');
    for (int pg : pages)
        m[5 + pg / 8] = char(m[5 + pg / 8] | (1 << (pg % 8)));
    return m;
}

QByteArray Le32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray Le16(qint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray LeDouble(double v)
{
    QByteArray b(8, '\0');
    // Unlike Le32 and Le16, this copies the host byte order with no conversion.
    std::memcpy(b.data(), &v, 8);
    return b;
}

} // namespace

QByteArray MakeJet3Database(const QByteArray& tableName, const QList<Jet3Row>& rows)
{
    // Page 0: the database header, its block from 0x18 masked with the fixed key.
    QByteArray header(kPage, '\0');
    header[1] = 0x01;
    std::memcpy(header.data() + 4, "Standard Jet DB", 15);
    header[0x14] = 0x00; // Jet 3
    Put16(header, 0x3a, 0x0409);
    Put16(header, 0x3c, 1252);
    Put32(header, 0x3e, 0); // no page encryption
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    // Masking comes after the fields inside the block from 0x18 are written, so those fields end
    // up masked too.
    Rc4(key, 4, header.data() + 0x18, 126);

    // Page 1: the usage maps of both tables, as rows of a data page.
    const QByteArray maps = DataPage(0, {UsageMap({3}), UsageMap({}), UsageMap({5}), UsageMap({})});

    // Page 2 and 3: the catalog and its one entry.
    const QList<Column> catalog{
        {kLong, "Id", true, 0, 0, 4},        {kText, "Name", false, 0, 0, 255}, {kInt, "Type", true, 4, 0, 2},
        {kLong, "Flags", true, 6, 0, 4},     {kOle, "LvProp", false, 0, 1, 0},
    };
    // The catalog's usage map is row 0 and its free map is row 1 of page 1, so the catalog's own
    // data page is page 3.
    const QByteArray catalogDef = TableDef(true, 1, catalog, (1u << 8) | 0, (1u << 8) | 1);
    const QByteArray catalogRows =
        DataPage(2, {Row(catalog, {Le32(4), tableName, Le16(1), Le32(0), QByteArray()})});

    // Page 4 and 5: the user table.
    const QList<Column> cols{
        {kLong, "ID", true, 0, 0, 4},
        {kText, "NAZEV", false, 0, 0, 50},
        {kDouble, "CENA", true, 4, 0, 8},
        {kDate, "DATUM", true, 12, 0, 8},
    };
    QList<QByteArray> data;
    for (const Jet3Row& r : rows) {
        // Dates are stored as whole days from 30 Dec 1899. 15 Mar 2011 becomes 40617. An empty
        // name or invalid date becomes a null QByteArray, which Row marks as null.
        const double serial = double(QDate(1899, 12, 30).daysTo(r.date));
        data << Row(cols, {Le32(r.id), r.name.isEmpty() ? QByteArray() : r.name, LeDouble(r.price),
                           r.date.isValid() ? LeDouble(serial) : QByteArray()});
    }
    const QByteArray tableDef = TableDef(false, int(rows.size()), cols, (1u << 8) | 2, (1u << 8) | 3);
    // The order of concatenation fixes the page numbers: header 0, maps 1, catalog 2 and 3, user
    // table 4 and 5. These match the numbers given to DataPage and TableDef.
    return header + maps + catalogDef + catalogRows + tableDef + DataPage(4, data);
}

/*
 * Builds byte-exact test inputs: an OLE2 compound file holding given streams in regular 512-byte
 * sectors, and a minimal BIFF8 workbook stream wrapped in one. The file is laid out as a 512-byte
 * header, one FAT sector, one directory sector and then the stream data. That layout leaves room
 * for 128 FAT entries and four directory entries. Small helpers write little-endian integers,
 * doubles, directory entries and BIFF records into QByteArrays that are concatenated in order.
 */
#include "tests/workbook/compound_file.h"
#include <QtEndian>
#include <algorithm>

namespace wbtest {

namespace {

// Markers used in FAT entries and directory links: free (also meaning no sibling or child), end of
// chain, and the FAT's own sector.
constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD;

void Put16(QByteArray& b, int off, quint16 v) { qToLittleEndian(v, b.data() + off); }
void Put32(QByteArray& b, int off, quint32 v) { qToLittleEndian(v, b.data() + off); }

// One 128-byte directory entry: the name as UTF-16 of at most 31 characters, then its byte length
// counting a terminating zero ("Workbook" gives 18). After that come the type, the sibling and
// child links, the first sector and the size.
QByteArray DirEntry(const QString& name, int type, quint32 left, quint32 right, quint32 child, quint32 start, quint32 size)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size() && i < 31; ++i)
        Put16(e, i * 2, name[i].unicode());
    Put16(e, 0x40, quint16((std::min<int>(name.size(), 31) + 1) * 2));
    e[0x42] = char(type);
    e[0x43] = 1; // black
    Put32(e, 0x44, left);
    Put32(e, 0x48, right);
    Put32(e, 0x4C, child);
    Put32(e, 0x74, start);
    Put32(e, 0x78, size);
    return e;
}

// BIFF record.
QByteArray Rec(quint16 type, const QByteArray& body)
{
    // The header is a 16-bit type and a 16-bit body length, so a body must stay below 65536 bytes.
    QByteArray r(4, '\0');
    Put16(r, 0, type);
    Put16(r, 2, quint16(body.size()));
    return r + body;
}

QByteArray U16(quint16 v)
{
    QByteArray b(2, '\0');
    Put16(b, 0, v);
    return b;
}
QByteArray U32(quint32 v)
{
    QByteArray b(4, '\0');
    Put32(b, 0, v);
    return b;
}
QByteArray F64(double v)
{
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// MakeBiff8Workbook passes one kind for the globals part and another for the sheet; the other
// fields are fixed.
QByteArray Bof(quint16 kind) { return Rec(0x0809, U16(0x0600) + U16(kind) + U16(0x0DBB) + U16(0x07CC) + U32(0) + U32(6)); }

QByteArray XlString16(const QString& s) // XLUnicodeString, UTF-16
{
    // Character count, then a flag byte of 1 for two bytes per character, then the characters.
    QByteArray b = U16(quint16(s.size()));
    b += char(1);
    for (QChar c : s)
        b += U16(c.unicode());
    return b;
}

} // namespace

QByteArray MakeCompoundFile(const QList<QPair<QString, QByteArray>>& input)
{
    auto streams = input;
    // Directory order: shorter names first, then by upper-case name (the siblings' order).
    std::sort(streams.begin(), streams.end(), [](const auto& a, const auto& b) {
        if (a.first.size() != b.first.size())
            return a.first.size() < b.first.size();
        return a.first.toUpper() < b.first.toUpper();
    });
    QByteArray header(512, '\0');
    const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.replace(0, 8, magic);
    Put16(header, 0x18, 0x003E);
    Put16(header, 0x1A, 3);
    Put16(header, 0x1C, 0xFFFE);
    Put16(header, 0x1E, 9);
    Put16(header, 0x20, 6);
    Put32(header, 0x2C, 1);     // one FAT sector
    Put32(header, 0x30, 1);     // directory in sector 1
    Put32(header, 0x38, 4096);  // mini stream cutoff
    Put32(header, 0x3C, kEnd);  // no mini FAT
    Put32(header, 0x44, kEnd);  // no DIFAT sectors
    // Only the first DIFAT slot is used, pointing at sector 0 for the FAT; the other 108 slots are
    // free.
    for (int i = 0; i < 109; ++i)
        Put32(header, 0x4C + i * 4, i == 0 ? 0 : kFree);

    // Entries 0 and 1 describe the FAT sector and the one-sector directory chain, so stream data
    // starts at sector 2.
    std::vector<quint32> fat = {kFatSect, kEnd};
    QByteArray data;
    // The root has no data of its own, and its child is entry 1, the first stream after sorting.
    QByteArray dir = DirEntry("Root Entry", 5, kFree, kFree, streams.isEmpty() ? kFree : 1, kEnd, 0);
    for (int i = 0; i < streams.size(); ++i) {
        QByteArray bytes = streams[i].second;
        // Padding to 4096 keeps each stream at the mini stream cutoff set in the header, so it
        // lives in regular sectors. The directory size records the padded length.
        if (bytes.size() < 4096)
            bytes.append(QByteArray(4096 - bytes.size(), '\0'));
        const quint32 start = quint32(fat.size());
        // The sector count rounds up; a 5000-byte stream needs (5000 + 511) / 512 = 10 sectors.
        const int sectors = int((bytes.size() + 511) / 512);
        for (int s = 0; s < sectors; ++s)
            fat.push_back(s + 1 < sectors ? start + quint32(s) + 1 : kEnd);
        bytes.append(QByteArray(sectors * 512 - bytes.size(), '\0'));
        data += bytes;
        // Stream i sits in directory entry i + 1. Its right sibling is entry i + 2, so the streams
        // form one chain in sorted order, and the last has no right sibling.
        const quint32 right = i + 1 < streams.size() ? quint32(i + 2) : kFree;
        dir += DirEntry(streams[i].first, 2, kFree, right, kFree, start, quint32(streams[i].second.size() < 4096 ? 4096 : streams[i].second.size()));
    }
    // Empty entries fill the directory sector after the root and the streams.
    while (dir.size() < 512)
        dir += DirEntry(QString(), 0, kFree, kFree, kFree, kFree, 0);
    // Every byte starts as 0xFF, so unwritten FAT entries read as free.
    QByteArray fatSector(512, '\xFF');
    for (size_t i = 0; i < fat.size() && i < 128; ++i)
        Put32(fatSector, int(i * 4), fat[i]);
    // The header, FAT sector and directory sector come first, so stream data begins at sector 2 as
    // the FAT chains assume.
    return header + fatSector + dir.left(512) + data;
}

QByteArray MakeBiff8Workbook()
{
    // The shared strings are stored in this order, so a cell refers to a string by its position:
    // 0..3 are the headers and 4..6 the names.
    const QStringList strings = {"Cislo", "Nazev", "Datum", "Zaplaceno", "Alfa", QString::fromUtf8("Žluťoučký kůň"), "Gama"};
    QByteArray sst = U32(quint32(strings.size())) + U32(quint32(strings.size()));
    for (const QString& s : strings)
        sst += XlString16(s);
    auto xf = [](quint16 fmt) {
        return Rec(0x00E0, U16(0) + U16(fmt) + U16(0x0001) + U16(0x0020) + U16(0) + U32(0) + U32(0) + U16(0x20C0));
    };
    QByteArray font = Rec(0x0031, U16(200) + U16(0) + U16(0x7FFF) + U16(400) + U16(0) + QByteArray(1, '\0')
                                      + QByteArray(1, '\0') + QByteArray(1, '\0') + QByteArray(1, '\0')
                                      + QByteArray(1, char(5)) + QByteArray(1, '\0') + QByteArray("Arial"));
    QByteArray globalsHead = Bof(0x0005) + Rec(0x0042, U16(0x04B0)) + Rec(0x0022, U16(0));
    for (int i = 0; i < 5; ++i)
        globalsHead += font;
    for (int i = 0; i < 15; ++i)
        globalsHead += xf(0);      // style records 0-14
    globalsHead += xf(0);          // 15: general cell format
    globalsHead += xf(14);         // 16: short date
    globalsHead += xf(22);         // 17: date and time
    // Filler records (ignored) make the stream long enough for regular sectors.
    QByteArray filler;
    // 40 records of 4 + 112 bytes add 4640 bytes.
    for (int i = 0; i < 40; ++i)
        filler += Rec(0x005C, QByteArray(112, ' '));
    const QString sheetName = "Faktury";
    auto boundsheet = [&](quint32 pos) {
        QByteArray b = U32(pos) + QByteArray(1, '\0') + QByteArray(1, '\0');
        b += char(sheetName.size());
        b += char(0);
        b += sheetName.toLatin1();
        return Rec(0x0085, b);
    };
    const QByteArray tail = Rec(0x00FC, sst) + Rec(0x000A, {});
    // The sheet entry stores the byte offset of the sheet within the stream, which equals the size
    // of the whole globals part. It is first built with offset 0 only to measure that size; its
    // length does not depend on the offset.
    const int globalsSize = int(globalsHead.size() + filler.size() + boundsheet(0).size() + tail.size());
    const QByteArray globals = globalsHead + filler + boundsheet(quint32(globalsSize)) + tail;

    // A cell starts with its row, its column and its format index.
    auto cell = [](quint16 r, quint16 c, quint16 xfi) { return U16(r) + U16(c) + U16(xfi); };
    QByteArray sheet = Bof(0x0010) + Rec(0x0200, U32(0) + U32(4) + U16(0) + U16(4) + U16(0));
    for (quint16 c = 0; c < 4; ++c)
        sheet += Rec(0x00FD, cell(0, c, 15) + U32(c));
    const double serials[] = {40612, 40613, 40614.5};
    // Row r holds the number r * 10 + 0.5, string 3 + r, a date serial with format 16 (17 on the
    // last row), and a Boolean that is false only on row 2. Row 1 therefore holds 10.5 and string
    // 4, "Alfa".
    for (quint16 r = 1; r <= 3; ++r) {
        sheet += Rec(0x0203, cell(r, 0, 15) + F64(r * 10 + 0.5));
        sheet += Rec(0x00FD, cell(r, 1, 15) + U32(3 + r));
        sheet += Rec(0x0203, cell(r, 2, r == 3 ? 17 : 16) + F64(serials[r - 1]));
        sheet += Rec(0x0205, cell(r, 3, 15) + QByteArray(1, char(r != 2)) + QByteArray(1, '\0'));
    }
    sheet += Rec(0x000A, {});
    // Globals followed by the sheet form the single stream "Workbook".
    return MakeCompoundFile(QList<QPair<QString, QByteArray>>{{"Workbook", globals + sheet}});
}

} // namespace wbtest

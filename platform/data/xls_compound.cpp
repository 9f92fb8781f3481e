/*
 * Recognises a compound file or a zip package by its first bytes. Lists the directory entry names
 * of a compound file by walking it directly: the header, the DIFAT chain, the allocation table,
 * and then the directory's sector chain. Every chain walk is bounded by the file's sector count.
 * Any read outside the file, or any short read, turns the result into an empty list.
 */
#include "platform/data/xls_compound.h"
#include <QFile>
#include <QtEndian>
#include <vector>

namespace platform::data {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kMaxRegular = 0xFFFFFFFA;

// Little-endian readers; the caller must keep off plus the width inside b.
quint32 U32(const QByteArray& b, qsizetype off) { return qFromLittleEndian<quint32>(b.constData() + off); }
quint16 U16(const QByteArray& b, qsizetype off) { return qFromLittleEndian<quint16>(b.constData() + off); }

} // namespace

bool IsCompoundFileHeader(const QByteArray& header)
{
    static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return header.startsWith(magic);
}

bool IsZipHeader(const QByteArray& header)
{
    return header.startsWith(QByteArray("PK\x03\x04", 4));
}

QStringList CompoundStreamNames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(512);
    if (head.size() < 512 || !IsCompoundFileHeader(head))
        return {};
    const int shift = U16(head, 0x1E);
    // Only 512- and 4096-byte sectors are accepted.
    if (shift != 9 && shift != 12)
        return {};
    const qint64 sectorSize = qint64(1) << shift;
    // For example, a 5000-byte file with 512-byte sectors gives 10.
    const qint64 sectorCount = (f.size() + sectorSize - 1) / sectorSize; // an upper bound for every chain
    auto readSector = [&](quint32 id, QByteArray& out) {
        if (id > kMaxRegular || qint64(id) >= sectorCount)
            return false;
        // The first sector-sized block holds the header, so sector id N starts at (N + 1) times
        // the sector size.
        if (!f.seek((qint64(id) + 1) * sectorSize))
            return false;
        out = f.read(sectorSize);
        return out.size() == sectorSize;
    };

    // Sectors of the allocation table: 109 in the header, the rest in the DIFAT chain.
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109; ++i) {
        const quint32 id = U32(head, 0x4C + i * 4);
        if (id <= kMaxRegular)
            fatSectors.push_back(id);
    }
    quint32 difat = U32(head, 0x44);
    QByteArray sec;
    for (qint64 guard = 0; difat <= kMaxRegular && guard < sectorCount; ++guard) {
        if (!readSector(difat, sec))
            return {};
        // Each DIFAT sector holds ids in all but its last slot, and that last slot links to the
        // next DIFAT sector.
        const int per = int(sectorSize / 4) - 1;
        for (int i = 0; i < per; ++i) {
            const quint32 id = U32(sec, i * 4);
            if (id <= kMaxRegular)
                fatSectors.push_back(id);
        }
        difat = U32(sec, per * 4);
    }
    // More allocation sectors than the file has sectors means the header cannot be right.
    if (qint64(fatSectors.size()) > sectorCount)
        return {};
    std::vector<quint32> fat;
    fat.reserve(fatSectors.size() * size_t(sectorSize / 4));
    for (quint32 id : fatSectors) {
        if (!readSector(id, sec))
            return {};
        for (qint64 i = 0; i < sectorSize / 4; ++i)
            fat.push_back(U32(sec, i * 4));
    }

    QStringList names;
    quint32 dir = U32(head, 0x30);
    for (qint64 guard = 0; dir != kEndOfChain && guard < sectorCount; ++guard) {
        if (!readSector(dir, sec))
            return {};
        for (qint64 off = 0; off + 128 <= sectorSize; off += 128) {
            const int type = quint8(sec[off + 0x42]);
            const int bytes = U16(sec, off + 0x40);
            // Type 0 marks an unused entry; the length is a byte count including the terminating
            // zero, and at most 64 is accepted.
            if (type == 0 || bytes < 2 || bytes > 64)
                continue;
            QString name;
            for (int i = 0; i < bytes - 2; i += 2) // without the terminating zero
                name += QChar(char16_t(U16(sec, off + i)));
            names << name;
        }
        // A directory sector id beyond the allocation table ends the walk with the names found so
        // far.
        if (dir >= fat.size())
            break;
        dir = fat[dir];
    }
    return names;
}

} // namespace platform::data

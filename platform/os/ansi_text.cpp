/*
 * Converts between QString and windows-1250 bytes and reads and writes text files in that
 * encoding. A lazily built table, made once from iconv, maps every byte to a UTF-16 code unit and
 * every mapped unit back to its byte. Characters outside the table become a decimal character
 * reference or an iconv transliteration, which a mutex-guarded cache remembers per character.
 * AnsiReader decodes each line it reads, and AnsiWriter encodes everything it writes and keeps a
 * sticky success flag that its close reports. The whole-file helpers wrap one reader or writer
 * each.
 */
#include "platform/os/ansi_text.h"
#include "platform/os/paths.h"
#include <QFile>
#include <QHash>
#include <array>
#include <iconv.h>
#include <cstdlib>
#include <mutex>
#include <stdio.h>

namespace platform::os {

namespace {

constexpr const char* kCodePage = "WINDOWS-1250";

// Byte -> UTF-16 table of the code page, read once from iconv. Bytes the code page
// leaves undefined map to the same code point, as the desktop's conversion does.
struct CodePage {
    // Indexed by the byte value; each entry is one UTF-16 code unit.
    std::array<char16_t, 256> toUnicode{};
    // The reverse of toUnicode; when several bytes share a code unit, the lowest byte is kept.
    QHash<char16_t, unsigned char> fromUnicode;

    CodePage()
    {
        // One byte at a time is converted. The result counts only when exactly one UTF-16 unit
        // (two output bytes) comes out; otherwise the entry keeps the byte's own value.
        iconv_t cd = iconv_open("UTF-16LE", kCodePage);
        for (int b = 0; b < 256; ++b) {
            char in = char(b);
            char out[4] = {};
            char* pin = &in;
            char* pout = out;
            size_t nin = 1, nout = sizeof out;
            char16_t u = char16_t(b);
            if (cd != iconv_t(-1) && iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && nout == 2)
                u = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
            // Resets the converter's shift state so a failed byte cannot affect the next one.
            if (cd != iconv_t(-1))
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            toUnicode[b] = u;
            if (!fromUnicode.contains(u))
                fromUnicode.insert(u, uchar(b));
        }
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
};

const CodePage& Table()
{
    // A function-local static, so the table is built on first use and only once, even with several
    // threads.
    static const CodePage cp;
    return cp;
}

// Best-fit byte for a character outside the code page: iconv's transliteration
// (accents dropped and the like), else "?".
QByteArray BestFit(char32_t ch)
{
    // The mutex guards the cache; a converter is opened only on a cache miss and closed again at
    // once.
    static std::mutex mu;
    static QHash<char32_t, QByteArray> cache;
    std::lock_guard lock(mu);
    auto it = cache.constFind(ch);
    if (it != cache.constEnd())
        return *it;
    QByteArray result("?");
    iconv_t cd = iconv_open("WINDOWS-1250//TRANSLIT", "UTF-32LE");
    if (cd != iconv_t(-1)) {
        // The character is passed as four little-endian bytes, matching UTF-32LE.
        char in[4] = {char(ch & 0xFF), char((ch >> 8) & 0xFF), char((ch >> 16) & 0xFF), char((ch >> 24) & 0xFF)};
        char out[16];
        char* pin = in;
        char* pout = out;
        size_t nin = 4, nout = sizeof out;
        // An empty conversion keeps the "?", as does a failed one; a transliteration may be
        // several bytes long.
        if (iconv(cd, &pin, &nin, &pout, &nout) != size_t(-1) && pout > out)
            result = QByteArray(out, int(pout - out));
        iconv_close(cd);
    }
    cache.insert(ch, result);
    return result;
}

} // namespace

QString DecodeAnsi(const QByteArray& bytes)
{
    const auto& t = Table().toUnicode;
    // Every byte becomes exactly one QChar, so the string is as long as the input.
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* out = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(t[uchar(bytes[i])]);
    return s;
}

QByteArray EncodeAnsi(const QString& text, Unmappable mode)
{
    const auto& from = Table().fromUnicode;
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // ASCII is the same in the code page and skips the table lookup.
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        auto it = from.constFind(u);
        if (it != from.constEnd()) {
            out.append(char(*it));
            continue;
        }
        // A surrogate pair is combined so one unmappable character gets one replacement; a lone
        // surrogate is replaced as its own unit.
        char32_t cp = u;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        }
        // For example, U+1F600 (a surrogate pair in UTF-16) becomes "&#128512;".
        if (mode == Unmappable::CharRef)
            out.append("&#" + QByteArray::number(uint(cp)) + ';');
        else
            out.append(BestFit(cp));
    }
    return out;
}

AnsiReader::~AnsiReader()
{
    close();
}

bool AnsiReader::open(const QString& path)
{
    close();
    // The path goes through MapPath, so drive-letter paths work here too.
    const QByteArray p = QFile::encodeName(MapPath(path));
    f_ = std::fopen(p.constData(), "rb");
    return f_ != nullptr;
}

bool AnsiReader::atEnd()
{
    if (!f_)
        return true;
    // Peeks one byte and pushes it back, so atEnd does not consume input.
    const int c = std::fgetc(f_);
    if (c == EOF)
        return true;
    std::ungetc(c, f_);
    return false;
}

bool AnsiReader::readLine(QString& line)
{
    line.clear();
    if (!f_)
        return false;
    char* buf = nullptr;
    size_t cap = 0;
    // getline allocates buf; it must be freed on both the success and the failure path.
    const ssize_t n = ::getline(&buf, &cap, f_); // any length, NUL bytes kept
    if (n < 0) {
        std::free(buf);
        return false;
    }
    qsizetype len = n;
    // LF is stripped first, then CR, so both CR LF and LF endings are removed; a CR elsewhere in
    // the line stays.
    if (len > 0 && buf[len - 1] == '\n')
        --len;
    if (len > 0 && buf[len - 1] == '\r')
        --len;
    // fromRawData does not copy, but DecodeAnsi builds a new string, so freeing buf afterwards
    // leaves line intact.
    line = DecodeAnsi(QByteArray::fromRawData(buf, len));
    std::free(buf);
    return true;
}

void AnsiReader::close()
{
    if (f_)
        std::fclose(f_);
    f_ = nullptr;
}

AnsiWriter::~AnsiWriter()
{
    close();
}

bool AnsiWriter::open(const QString& path, Mode mode, Unmappable um)
{
    close();
    // Each open starts with a clean success flag and the given unmappable mode.
    um_ = um;
    ok_ = true;
    const QByteArray p = QFile::encodeName(MapPath(path));
    f_ = std::fopen(p.constData(), mode == Append ? "ab" : "wb");
    return f_ != nullptr;
}

bool AnsiWriter::write(const QString& text)
{
    if (!f_)
        return false;
    const QByteArray b = EncodeAnsi(text, um_);
    // A short write clears ok_ for good; later writes still run, but they return false until the
    // next open.
    if (std::fwrite(b.constData(), 1, size_t(b.size()), f_) != size_t(b.size()))
        ok_ = false;
    return ok_;
}

bool AnsiWriter::writeLine(const QString& line)
{
    // The CR LF is written only when the text itself was written.
    return write(line) && write(QStringLiteral("\r\n"));
}

bool AnsiWriter::close()
{
    // Closing a writer that is not open returns the result of its last session.
    if (!f_)
        return ok_;
    if (std::fflush(f_) != 0)
        ok_ = false;
    if (std::fclose(f_) != 0)
        ok_ = false;
    f_ = nullptr;
    return ok_;
}

bool ReadAnsiLines(const QString& path, QStringList& lines)
{
    lines.clear();
    AnsiReader r;
    if (!r.open(path))
        return false;
    QString line;
    while (r.readLine(line))
        lines.append(line);
    return true;
}

bool WriteAnsiLines(const QString& path, const QStringList& lines)
{
    AnsiWriter w;
    if (!w.open(path, AnsiWriter::Create))
        return false;
    // Results of single lines are not checked here, because any failure stays in ok_ and is
    // returned by close.
    for (const QString& l : lines)
        w.writeLine(l);
    return w.close();
}

bool AppendAnsiLine(const QString& path, const QString& line)
{
    AnsiWriter w;
    if (!w.open(path, AnsiWriter::Append))
        return false;
    w.writeLine(line);
    return w.close();
}

} // namespace platform::os

/*
 * Pulls tags out of an in-memory UTF-8 XML buffer one at a time for the xlsx worksheet and
 * shared-string readers. next() moves the cursor p_ past each tag and records its local name,
 * attribute span and self-closing flag as views into the caller's buffer, so that buffer must
 * outlive every view returned. rawText(), text() and skip() must follow a start tag from next();
 * they consume the element up to its matching end tag. Any failure goes through fail(), which
 * keeps the first message and parks the cursor at the end, so later calls return Error or nothing.
 */
#include "platform/data/xlsx_scan.h"
#include <cstring>

namespace platform::data {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Drops a namespace prefix, so "x:row" gives "row"; a name without a colon is returned unchanged.
std::string_view LocalName(std::string_view n)
{
    const size_t colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// Returns nullptr both when the range is shorter than the pattern and when memmem finds no match.
const char* Find(const char* p, const char* end, const char* what)
{
    const size_t n = std::strlen(what);
    if (size_t(end - p) < n)
        return nullptr;
    const void* r = memmem(p, size_t(end - p), what, n);
    return static_cast<const char*>(r);
}

// Encodes a code point as UTF-8 with 1 to 4 bytes; for example U+00E9 becomes 0xC3 (0xC0|3) then
// 0xA9 (0x80|0x29).
void PutUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Only the first error message is kept. The cursor is moved to the end, and the result is always
// false, so each `fail(...) ? End : Error` in next() yields Error.
bool XmlScan::fail(const char* what)
{
    if (ok_)
        error_ = QString::fromLatin1(what);
    ok_ = false;
    p_ = end_;
    return false;
}

XmlScan::Token XmlScan::next()
{
    if (!ok_)
        return Error;
    for (;;) {
        // Any text between tags is passed over here, because the search just jumps to the next
        // '<'.
        const char* lt = static_cast<const char*>(memchr(p_, '<', size_t(end_ - p_)));
        if (!lt) {
            p_ = end_;
            return End;
        }
        p_ = lt + 1;
        if (p_ >= end_)
            return fail("a tag is cut off") ? End : Error;
        const char c = *p_;
        if (c == '?') {
            const char* e = Find(p_, end_, "?>");
            if (!e)
                return fail("a processing instruction is cut off") ? End : Error;
            p_ = e + 2;
            continue;
        }
        if (c == '!') {
            if (end_ - p_ >= 3 && std::memcmp(p_, "!--", 3) == 0) {
                const char* e = Find(p_ + 3, end_, "-->");
                if (!e)
                    return fail("a comment is cut off") ? End : Error;
                p_ = e + 3;
                continue;
            }
            if (end_ - p_ >= 8 && std::memcmp(p_, "![CDATA[", 8) == 0) {
                const char* e = Find(p_ + 8, end_, "]]>");
                if (!e)
                    return fail("a CDATA section is cut off") ? End : Error;
                p_ = e + 3;
                continue;
            }
            return fail("document type declarations are not allowed") ? End : Error;
        }
        const bool endTag = c == '/';
        const char* nameStart = endTag ? p_ + 1 : p_;
        const char* q = nameStart;
        while (q < end_ && !IsSpace(*q) && *q != '/' && *q != '>')
            ++q;
        if (q == nameStart)
            return fail("a tag has no name") ? End : Error;
        name_ = LocalName(std::string_view(nameStart, size_t(q - nameStart)));
        const char* attrStart = q;
        // Quoted attribute values are skipped whole, so a '>' inside a value does not end the tag.
        while (q < end_ && *q != '>') {
            if (*q == '"' || *q == '\'') {
                const char* e = static_cast<const char*>(memchr(q + 1, *q, size_t(end_ - q - 1)));
                if (!e)
                    return fail("an attribute value is cut off") ? End : Error;
                q = e;
            }
            ++q;
        }
        if (q >= end_)
            return fail("a tag is cut off") ? End : Error;
        // For "<c/>" the name stops at '/', so attrStart points at '/' and q at '>'. The flag is
        // then true and attrs_ is empty; the trailing '/' is never part of attrs_.
        selfClosing_ = !endTag && q > attrStart && q[-1] == '/';
        attrs_ = std::string_view(attrStart, size_t(q - attrStart - (selfClosing_ ? 1 : 0)));
        p_ = q + 1;
        return endTag ? EndTag : StartTag;
    }
}

// The value is returned raw, with entities not decoded. The walk stops with an empty result at the
// first attribute without a quoted value.
std::string_view XmlScan::attr(std::string_view localName) const
{
    const char* p = attrs_.data();
    const char* e = p + attrs_.size();
    while (p < e) {
        while (p < e && IsSpace(*p))
            ++p;
        const char* n = p;
        while (p < e && *p != '=' && !IsSpace(*p))
            ++p;
        const std::string_view full(n, size_t(p - n));
        while (p < e && (IsSpace(*p) || *p == '='))
            ++p;
        if (p >= e || (*p != '"' && *p != '\''))
            return {};
        const char quote = *p++;
        const char* v = p;
        while (p < e && *p != quote)
            ++p;
        const std::string_view value(v, size_t(p - v));
        ++p;
        // Namespace declarations are ignored, so xmlns:r never matches a lookup of "r".
        if (!full.starts_with("xmlns") && LocalName(full) == localName)
            return value;
    }
    return {};
}

bool XmlScan::decodeInto(std::string& out, const char* b, const char* e)
{
    while (b < e) {
        const char* amp = static_cast<const char*>(memchr(b, '&', size_t(e - b)));
        const char* stop = amp ? amp : e;
        // A CR LF pair or a lone CR is written as a single LF.
        for (const char* s = b; s < stop; ++s) { // line ends are read as LF
            if (*s == '\r') {
                out += '\n';
                if (s + 1 < stop && s[1] == '\n')
                    ++s;
            } else {
                out += *s;
            }
        }
        if (!amp)
            return true;
        // The ';' is looked for only within 12 bytes of '&', so a longer entity name fails as not
        // closed. "&#x10FFFF;" still fits in 10 bytes.
        const char* semi = static_cast<const char*>(memchr(amp, ';', size_t(std::min<ptrdiff_t>(e - amp, 12))));
        if (!semi)
            return fail("an entity is not closed");
        const std::string_view ent(amp + 1, size_t(semi - amp - 1));
        if (ent == "amp")
            out += '&';
        else if (ent == "lt")
            out += '<';
        else if (ent == "gt")
            out += '>';
        else if (ent == "quot")
            out += '"';
        else if (ent == "apos")
            out += '\'';
        else if (ent.size() >= 2 && ent[0] == '#') {
            const bool hex = ent[1] == 'x' || ent[1] == 'X';
            char32_t cp = 0;
            const size_t from = hex ? 2 : 1;
            if (from >= ent.size())
                return fail("a character reference is empty");
            for (size_t i = from; i < ent.size(); ++i) {
                const char d = ent[i];
                int v;
                if (d >= '0' && d <= '9')
                    v = d - '0';
                else if (hex && d >= 'a' && d <= 'f')
                    v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F')
                    v = d - 'A' + 10;
                else
                    return fail("a character reference is not a number");
                // Checking the range after every digit keeps cp from overflowing. For example
                // "&#x41;" gives 4*16+1 = 65.
                cp = cp * (hex ? 16 : 10) + char32_t(v);
                if (cp > 0x10FFFF)
                    return fail("a character reference is out of range");
            }
            // NUL and UTF-16 surrogate code points are rejected, even though they are in range.
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                return fail("a character reference is not a character");
            PutUtf8(out, cp);
        } else {
            return fail("an unknown entity is used");
        }
        b = semi + 1;
    }
    return true;
}

std::string_view XmlScan::rawText(std::string& buffer)
{
    buffer.clear();
    if (selfClosing_ || !ok_)
        return {};
    // Fast path: plain text followed by the element's end tag.
    const char* lt = static_cast<const char*>(memchr(p_, '<', size_t(end_ - p_)));
    // When the next '<' opens an end tag and the text before it has no '&' or CR, the view points
    // straight into the data with nothing copied, and buffer stays empty.
    if (lt && lt + 1 < end_ && lt[1] == '/' && !memchr(p_, '&', size_t(lt - p_)) && !memchr(p_, '\r', size_t(lt - p_))) {
        const std::string_view v(p_, size_t(lt - p_));
        p_ = lt;
        if (next() != EndTag)
            return {};
        return v;
    }
    // depth counts open elements, so the text of nested children is appended in document order
    // until the element's own end tag.
    int depth = 1;
    while (ok_) {
        lt = static_cast<const char*>(memchr(p_, '<', size_t(end_ - p_)));
        if (!lt) {
            fail("an element is not closed");
            break;
        }
        if (!decodeInto(buffer, p_, lt))
            break;
        p_ = lt;
        // CDATA content is appended verbatim, with no entity or line-end decoding.
        if (end_ - lt >= 9 && std::memcmp(lt, "<![CDATA[", 9) == 0) {
            const char* e = Find(lt + 9, end_, "]]>");
            if (!e) {
                fail("a CDATA section is cut off");
                break;
            }
            buffer.append(lt + 9, size_t(e - lt - 9));
            p_ = e + 3;
            continue;
        }
        const Token t = next();
        if (t == StartTag && !selfClosing_)
            ++depth;
        else if (t == EndTag && --depth == 0)
            break;
        else if (t == End || t == Error) {
            fail("an element is not closed");
            break;
        }
    }
    // The view refers to buffer and stays valid only until buffer is next changed. After a failure
    // it holds whatever was decoded before the error.
    return buffer;
}

QString XmlScan::text()
{
    // The shared scratch_ buffer is reused across calls; the bytes are converted to a QString
    // before it can change.
    const std::string_view v = rawText(scratch_);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

void XmlScan::skip()
{
    // A self-closing element has no content, so the cursor already stands after it.
    if (selfClosing_)
        return;
    int depth = 1;
    while (ok_) {
        const Token t = next();
        if (t == StartTag && !selfClosing_)
            ++depth;
        else if (t == EndTag && --depth == 0)
            return;
        else if (t == End || t == Error) {
            fail("an element is not closed");
            return;
        }
    }
}

} // namespace platform::data

#pragma once
// A small, fast pull scanner for the two large parts of an .xlsx package (worksheets and the
// shared strings), which are plain element trees without DTDs. It reads UTF-8 bytes in
// place: tags with their local names (prefixes dropped) and attributes, and element text
// with the XML entities and character references decoded. Comments, processing
// instructions and CDATA sections are understood; a DOCTYPE, an unknown entity or a tag cut
// off by the end of the data is an error (ok() turns false).
#include <QByteArray>
#include <QString>
#include <string_view>

namespace platform::data {

class XmlScan {
public:
    enum Token { StartTag, EndTag, End, Error };

    XmlScan(const char* data, size_t size) : p_(data), end_(data + size) {}

    // The next tag (text between tags is skipped unless read with text()).
    Token next();
    // Local name of the current tag.
    std::string_view name() const { return name_; }
    // A start tag that closes itself (<c/>).
    bool selfClosing() const { return selfClosing_; }
    // The raw value of an attribute of the current start tag (by local name), empty if absent.
    std::string_view attr(std::string_view localName) const;
    // Reads the text content up to the end tag of the current element (nested elements'
    // text included); the scanner then stands after that end tag.
    QString text();
    // The same into UTF-8 bytes (for numbers).
    std::string_view rawText(std::string& buffer);
    // Skips the current element with its content.
    void skip();

    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    // Position for messages (byte offset).
    qint64 offset(const char* base) const { return p_ - base; }

private:
    bool fail(const char* what);
    bool decodeInto(std::string& out, const char* b, const char* e);

    const char* p_;
    const char* end_;
    std::string_view name_;
    std::string_view attrs_;
    bool selfClosing_ = false;
    bool ok_ = true;
    QString error_;
    std::string scratch_;
};

} // namespace platform::data

#pragma once
// Text files in the ANSI code page (windows-1250): read line by line with CR LF or LF
// endings, written with CR LF. Characters outside the code page become their best-fit
// look-alike or "?", as the desktop's conversion does, unless character references are asked for.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace platform::os {

enum class Unmappable { Replace, CharRef };

QString DecodeAnsi(const QByteArray& bytes);
QByteArray EncodeAnsi(const QString& text, Unmappable mode = Unmappable::Replace);

// Reads a text file line by line; lines are never trimmed and may be of any length.
class AnsiReader {
public:
    AnsiReader() = default;
    explicit AnsiReader(const QString& path) { open(path); }
    ~AnsiReader();
    AnsiReader(const AnsiReader&) = delete;
    AnsiReader& operator=(const AnsiReader&) = delete;

    bool open(const QString& path); // designed or Linux path
    bool isOpen() const { return f_ != nullptr; }
    // Next line without its end; false at the end of the file.
    bool readLine(QString& line);
    bool atEnd();
    // True when reading failed (as opposed to reaching the end of the file).
    bool failed() const { return f_ && std::ferror(f_) != 0; }
    void close();

private:
    std::FILE* f_ = nullptr;
};

// Creates, overwrites or appends to a text file; every line ends with CR LF.
class AnsiWriter {
public:
    enum Mode { Create, Append };
    AnsiWriter() = default;
    AnsiWriter(const QString& path, Mode mode, Unmappable um = Unmappable::Replace) { open(path, mode, um); }
    ~AnsiWriter();
    AnsiWriter(const AnsiWriter&) = delete;
    AnsiWriter& operator=(const AnsiWriter&) = delete;

    bool open(const QString& path, Mode mode, Unmappable um = Unmappable::Replace);
    bool isOpen() const { return f_ != nullptr; }
    bool write(const QString& text);     // no line end
    bool writeLine(const QString& line); // text + CR LF
    // Flushes and closes; false when anything failed to reach the file.
    bool close();

private:
    std::FILE* f_ = nullptr;
    Unmappable um_ = Unmappable::Replace;
    bool ok_ = true;
};

// Whole-file helpers. ReadAnsiLines returns false when the file cannot be opened.
bool ReadAnsiLines(const QString& path, QStringList& lines);
bool WriteAnsiLines(const QString& path, const QStringList& lines);
bool AppendAnsiLine(const QString& path, const QString& line);

} // namespace platform::os

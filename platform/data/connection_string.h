#pragma once
// ADO-style connection strings: "key=value" pairs separated by ";", keys case-insensitive,
// values optionally in double (or single) quotes where two quotes stand for one, so that
// Extended Properties="DRIVER=...;SERVER=..." carries a connection string of its own.
#include <QList>
#include <QPair>
#include <QString>

namespace platform::data {

class ConnectionString {
public:
    ConnectionString() = default;
    // Throws DataError on a quoted value without its closing quote.
    static ConnectionString Parse(const QString& text);

    // The value of a key (case-insensitive, the last one wins), empty when absent.
    QString value(const QString& key) const;
    bool contains(const QString& key) const;
    // The pairs in written order, keys as written (trimmed), values unquoted.
    const QList<QPair<QString, QString>>& pairs() const { return pairs_; }
    // The value of a key parsed as a connection string of its own ("Extended Properties").
    ConnectionString nested(const QString& key) const;

    // Builds a string back (values with ";", quotes or leading blanks are quoted).
    QString toString() const;
    void set(const QString& key, const QString& value);

private:
    QList<QPair<QString, QString>> pairs_;
};

} // namespace platform::data

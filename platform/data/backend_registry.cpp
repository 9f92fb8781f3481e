/*
 * Keeps the ordered list of backend factories and turns a connection string into a
 * ConnectionTarget and then an open Backend. MakeTarget parses the string, pulls out provider,
 * source and credentials, and for file providers maps the path and reads the file's first bytes.
 * OpenBackend asks each factory in order whether it accepts the target. If none does, it explains
 * why with an error chosen from the target's fields. The built-in factories are registered lazily
 * on first access, ahead of any others.
 */
#include "platform/data/backend_registry.h"
#include "platform/data/builtin_backends.h"
#include "platform/data/data_error.h"
#include "platform/os/paths.h"
#include <QFile>
#include <vector>

namespace platform::data {

namespace {

std::vector<std::shared_ptr<BackendFactory>>& List()
{
    // A function-local static is built on first use, so registration works regardless of static
    // initialisation order.
    static std::vector<std::shared_ptr<BackendFactory>> list;
    return list;
}

// The built-in backends come first; the programs run on one thread.
std::vector<std::shared_ptr<BackendFactory>>& Factories()
{
    static bool done = false;
    if (!done) {
        // The flag is set before registering because RegisterBuiltinBackends calls
        // RegisterBackend, which comes back here; setting it afterwards would recurse without end.
        done = true;
        RegisterBuiltinBackends();
    }
    return List();
}

bool IsFileProvider(const QString& provider)
{
    // Jet or ACE providers by prefix and SQLite by exact name (any case) take a file as their data
    // source.
    return provider.startsWith(QStringLiteral("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        || provider.startsWith(QStringLiteral("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive)
        || provider.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsSQLiteHeader(const QByteArray& header)
{
    // The size is given explicitly so the magic includes the trailing zero byte, which a plain
    // string literal would drop.
    static const QByteArray magic("SQLite format 3\0", 16);
    return header.startsWith(magic);
}

ConnectionTarget MakeTarget(const QString& connectionString)
{
    ConnectionTarget t;
    t.text = connectionString;
    t.pairs = ConnectionString::Parse(connectionString);
    t.provider = t.pairs.value(QStringLiteral("Provider")).trimmed();
    t.extended = ConnectionString::Parse(t.pairs.value(QStringLiteral("Extended Properties")));
    t.dataSource = t.pairs.value(QStringLiteral("Data Source"));
    // The user comes from "User ID" when that key exists (even if empty), otherwise from "UID"
    // inside Extended Properties.
    t.user = t.pairs.contains(QStringLiteral("User ID")) ? t.pairs.value(QStringLiteral("User ID"))
                                                         : t.extended.value(QStringLiteral("UID"));
    t.password = t.pairs.contains(QStringLiteral("Password")) ? t.pairs.value(QStringLiteral("Password"))
                                                              : t.extended.value(QStringLiteral("PASSWORD"));
    // "PWD" is consulted only when neither "Password" nor "PASSWORD" produced a non-empty value.
    if (t.password.isEmpty() && t.extended.contains(QStringLiteral("PWD")))
        t.password = t.extended.value(QStringLiteral("PWD"));
    // Only file providers with a non-blank source get a path, existence flag and header; for other
    // targets these stay at their defaults.
    if (IsFileProvider(t.provider) && !t.dataSource.trimmed().isEmpty()) {
        t.filePath = platform::os::MapPath(t.dataSource.trimmed());
        QFile f(t.filePath);
        t.fileExists = f.exists();
        // An existing but unreadable file leaves the header empty, so no content-based factory
        // accepts it.
        if (t.fileExists && f.open(QIODevice::ReadOnly))
            t.fileHeader = f.read(100);
    }
    return t;
}

void RegisterBackend(std::shared_ptr<BackendFactory> factory)
{
    auto& list = Factories();
    // A factory with the same name replaces the old one at its position, so the order of trial is
    // unchanged.
    for (auto& f : list)
        if (f->Name() == factory->Name()) {
            f = std::move(factory);
            return;
        }
    list.push_back(std::move(factory));
}

QStringList RegisteredBackends()
{
    QStringList names;
    for (const auto& f : Factories())
        names << f->Name();
    return names;
}

std::unique_ptr<Backend> OpenBackend(const ConnectionTarget& target)
{
    // The first factory that accepts wins, so registration order decides between overlapping
    // factories.
    for (const auto& f : Factories())
        if (f->Accepts(target))
            return f->Open(target);
    // When no factory accepts, the most basic missing piece is reported first: provider, then data
    // source, then the file's existence, then its format.
    if (target.provider.isEmpty())
        throw DataError(QStringLiteral("No provider is given in the connection string."));
    if (IsFileProvider(target.provider)) {
        if (target.dataSource.trimmed().isEmpty())
            throw DataError(QStringLiteral("No data source is given for the provider '%1'.").arg(target.provider));
        if (!target.fileExists)
            throw DataError(QStringLiteral("Could not find file '%1'.").arg(target.dataSource));
        throw DataError(QStringLiteral("Unrecognized database format '%1'.").arg(target.dataSource));
    }
    QString what = target.provider;
    const QString driver = target.extended.value(QStringLiteral("DRIVER"));
    if (!driver.isEmpty())
        what += QStringLiteral(" (driver '%1')").arg(driver);
    throw DataError(QStringLiteral("Provider '%1' cannot be found. It may not be properly installed.").arg(what));
}

} // namespace platform::data

/*
 * Registers a factory that claims Jet or ACE OLE DB connections whose data source file exists and
 * is an Excel workbook, judged by the file's header bytes and, for compound files, by the names of
 * their streams. A file with a zip header is read as .xlsx and its session stays writable. A
 * compound file with a Workbook or Book stream is read as .xls and its session is read-only, and
 * one holding an EncryptionInfo stream is refused. Reader errors are reworded with the data source
 * name before the cells go to OpenWorkbookBackend.
 */
#include "platform/data/workbook_backends.h"
#include "platform/data/backend_registry.h"
#include "platform/data/data_error.h"
#include "platform/data/workbook_backend.h"
#include "platform/data/xls_compound.h"
#include "platform/data/xls_reader.h"
#include "platform/data/xlsx_reader.h"

namespace platform::data {

namespace {

bool IsJetProvider(const QString& p)
{
    return p.startsWith(QStringLiteral("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        || p.startsWith(QStringLiteral("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}

enum class CompoundKind { None, Workbook, Encrypted };

// Encryption is looked for first, so a file that has both kinds of stream counts as Encrypted;
// stream names match in any case.
CompoundKind KindOfCompound(const QString& path)
{
    const QStringList names = CompoundStreamNames(path);
    for (const QString& n : names)
        if (n.compare(QLatin1StringView("EncryptionInfo"), Qt::CaseInsensitive) == 0)
            return CompoundKind::Encrypted;
    for (const QString& n : names)
        if (n.compare(QLatin1StringView("Workbook"), Qt::CaseInsensitive) == 0
            || n.compare(QLatin1StringView("Book"), Qt::CaseInsensitive) == 0)
            return CompoundKind::Workbook;
    return CompoundKind::None;
}

class WorkbookFactory final : public BackendFactory {
public:
    QString Name() const override { return QStringLiteral("Excel workbook"); }

    bool Accepts(const ConnectionTarget& t) const override
    {
        if (!IsJetProvider(t.provider) || !t.fileExists)
            return false;
        // A zip under the Jet provider can only be meant as a workbook: a damaged one gets
        // the workbook's own error rather than "unrecognized format".
        if (IsZipHeader(t.fileHeader))
            return true;
        return IsCompoundFileHeader(t.fileHeader) && KindOfCompound(t.filePath) != CompoundKind::None;
    }

    std::unique_ptr<Backend> Open(const ConnectionTarget& t) const override
    {
        WorkbookSource src;
        src.path = t.filePath;
        src.displayName = t.dataSource.trimmed();
        src.commandTimeout = t.commandTimeout;
        // The header row is used unless HDR reads NO after trimming, in any case; any other value,
        // an empty one included, keeps it.
        src.header = t.extended.value(QStringLiteral("HDR")).trimmed().compare(QLatin1StringView("NO"), Qt::CaseInsensitive) != 0;
        WorkbookData data;
        try {
            if (IsZipHeader(t.fileHeader)) {
                data = ReadXlsxFile(t.filePath);
            } else {
                // Checked before reading so that a password-protected file gets this message,
                // which the catch below still prefixes with the workbook's name.
                if (KindOfCompound(t.filePath) == CompoundKind::Encrypted)
                    throw DataError(QStringLiteral("The workbook is protected by a password and cannot be opened; "
                                                   "remove the password in a spreadsheet program first."));
                data = ReadXlsFile(t.filePath);
                // This is the only place the session is made read-only; the .xlsx branch keeps the
                // default of false.
                src.readOnly = true;
            }
        } catch (const DataError& e) {
            throw DataError(QStringLiteral("Cannot open the workbook '%1': %2").arg(src.displayName, e.message()));
        }
        return OpenWorkbookBackend(src, std::move(data));
    }
};

} // namespace

void RegisterWorkbookBackends()
{
    RegisterBackend(std::make_shared<WorkbookFactory>());
}

} // namespace platform::data

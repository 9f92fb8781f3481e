#include "platform/data/access_backend.h"
#include "platform/data/data_error.h"
#include "platform/data/odbc_backend.h"

namespace platform::data {

bool IsAccessHeader(const QByteArray& header)
{
    if (header.size() < 19)
        return false;
    const QByteArray tag = header.mid(4, 15);
    return tag == "Standard Jet DB" || tag == "Standard ACE DB";
}

bool IsReadOnlyStatement(const QString& sql)
{
    const QString w = FirstKeyword(sql);
    if (w.isEmpty())
        return sql.trimmed().isEmpty() || sql.trimmed().startsWith(QStringLiteral("--"))
            || sql.trimmed().startsWith(QStringLiteral("/*"));
    if (w != QLatin1String("SELECT"))
        return false;
    // SELECT ... INTO makes a table.
    return !sql.contains(QStringLiteral(" INTO "), Qt::CaseInsensitive)
        && !sql.contains(QStringLiteral("\nINTO "), Qt::CaseInsensitive);
}

void RefuseAccessWrite(const QString& file)
{
    throw DataError(QStringLiteral("Cannot update. The Access file '%1' is opened read-only; "
                                   "changes to Access files are not supported.")
                        .arg(file));
}

QString AccessOdbcString(const QString& driver, const QString& filePath)
{
    return QStringLiteral("DRIVER={%1};DBQ=").arg(QString(driver).replace(u'}', QStringLiteral("}}")))
        + OdbcValue(filePath);
}

namespace {

bool IsJetProvider(const QString& p)
{
    return p.startsWith(QStringLiteral("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive)
        || p.startsWith(QStringLiteral("Microsoft.ACE.OLEDB"), Qt::CaseInsensitive);
}

class AccessBackend final : public OdbcBackend {
public:
    explicit AccessBackend(QString file) : OdbcBackend(SqlDialect::Kind::Access, {}), file_(std::move(file)) {}

    // Nothing is ever written, so a transaction has nothing to keep or undo.
    void Begin() override {}
    void Commit() override {}
    void Rollback() override {}

protected:
    void BeforeStatement(const QString& sql, bool returnsRows) override
    {
        (void)returnsRows;
        if (!IsReadOnlyStatement(sql))
            RefuseAccessWrite(file_);
    }

private:
    QString file_;
};

class AccessFactory final : public BackendFactory {
public:
    QString Name() const override { return QStringLiteral("Access"); }
    bool Accepts(const ConnectionTarget& t) const override
    {
        return IsJetProvider(t.provider) && IsAccessHeader(t.fileHeader);
    }

    std::unique_ptr<Backend> Open(const ConnectionTarget& t) const override
    {
        const QString driver = InstalledOdbcDriver(QStringLiteral("libmdbodbc"), QStringLiteral("MDBTools"));
        auto backend = std::make_unique<AccessBackend>(t.dataSource);
        backend->Open(AccessOdbcString(driver, t.filePath), t.connectTimeout);
        return backend;
    }
};

} // namespace

std::shared_ptr<BackendFactory> MakeAccessFactory() { return std::make_shared<AccessFactory>(); }

} // namespace platform::data

/*
 * Gives each test its own temporary folder, and throws if it cannot be made. Writes must store
 * every byte or throw, while a read that cannot open its file returns an empty array.
 */
#include "tests/support/scratch_dir.h"
#include <QFile>
#include <stdexcept>

ScratchDir::ScratchDir()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString ScratchDir::writeBytes(const QString& name, const QByteArray& bytes) const
{
    QString p = file(name);
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + p.toStdString());
    return p;
}

QByteArray ScratchDir::readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

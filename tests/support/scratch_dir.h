#pragma once
#include <QString>
#include <QTemporaryDir>

// A temporary folder that lives as long as the test fixture.
class ScratchDir {
public:
    ScratchDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Writes raw bytes to a file in the folder and returns its path.
    QString writeBytes(const QString& name, const QByteArray& bytes) const;
    static QByteArray readBytes(const QString& path);

private:
    QTemporaryDir dir_;
};

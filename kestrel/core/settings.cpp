/*
 * Reads and writes the workbench settings as two INI files in one per-user folder. The access lock
 * and the presets go to the first file. The preset passwords go to a second file, which must
 * belong to the current user with no group or other bits. LoadSettings collects warnings in its
 * result rather than failing. The save functions throw std::runtime_error when the folder or a
 * file cannot be written. Folders and files created here are made under a 077 umask.
 */
#include "kestrel/core/settings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSettingsFile = QStringLiteral("kestrel.ini");
const QString kCredentialsFile = QStringLiteral("credentials.ini");

// Files created while it lives are closed to group and others.
class PrivateUmask {
public:
    // Restoring the previous mask in the destructor limits the change to the enclosing scope.
    PrivateUmask() : old_(::umask(077)) {}
    ~PrivateUmask() { ::umask(old_); }

private:
    mode_t old_;
};

void EnsureFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    PrivateUmask mask;
    // mkpath runs under the private mask, so newly made folders get owner-only permissions.
    if (!QDir().mkpath(folder))
        throw std::runtime_error(("cannot create the settings folder " + folder).toStdString());
}

void Check(QSettings& s)
{
    // QSettings writes to disk on sync, so the status is meaningful only after it.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error(("cannot write the settings file " + s.fileName()).toStdString());
}

void WriteAccess(QSettings& s, bool on, const QString& hash)
{
    s.beginGroup(QStringLiteral("access"));
    s.setValue(QStringLiteral("accessLockOn"), on);
    s.setValue(QStringLiteral("accessPasswordHash"), hash);
    s.endGroup();
}

} // namespace

QString SettingsFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored. For "cfg", the folder becomes the home directory's
    // .config/kestrel.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/kestrel"));
}

QString SettingsFilePath(const QString& folder) { return folder + u'/' + kSettingsFile; }
QString CredentialsFilePath(const QString& folder) { return folder + u'/' + kCredentialsFile; }

QString CheckCredentialsFile(const QString& path)
{
    struct stat st {};
    // A file that cannot be stat'ed gives no refusal. A missing file is handled by the callers.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    // The file must belong to the effective user with all group and other bits clear. Mode 0640
    // gives 0640 & 077 = 040, so it is refused.
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return QStringLiteral("Soubor s hesly presetů mohou číst i jiní uživatelé, hesla nebyla načtena.\r\n"
                              "Nastav(te) mu práva jen pro vlastníka (chmod 600):\r\n[") +
               path + u']';
    return {};
}

SettingsLoad LoadSettings(const QString& folder)
{
    SettingsLoad out;
    KestrelSettings& st = out.settings;
    QSettings s(SettingsFilePath(folder), QSettings::IniFormat);
    st.accessLockOn = s.value(QStringLiteral("access/accessLockOn"), false).toBool();
    st.accessPasswordHash = s.value(QStringLiteral("access/accessPasswordHash")).toString();

    const int n = s.beginReadArray(QStringLiteral("presets"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        TkskPresetRec p;
        // Names are cut to kPresetNameLen here and on saving, so the names used as password keys
        // match on both sides.
        p.presetName = s.value(QStringLiteral("presetName")).toString().left(kPresetNameLen);
        // An unknown type only adds a warning, and the preset is still listed with whatever type
        // ParseConnType left.
        if (!ParseConnType(s.value(QStringLiteral("presetType")).toString(), p.presetType))
            out.warnings << QStringLiteral("Preset \"%1\": neznámý typ připojení \"%2\".")
                                .arg(p.presetName, s.value(QStringLiteral("presetType")).toString());
        p.useSSPI = s.value(QStringLiteral("useSSPI"), false).toBool();
        p.uselLPrompt = s.value(QStringLiteral("uselLPrompt"), false).toBool();
        p.usePort = s.value(QStringLiteral("usePort"), false).toBool();
        // A missing timeout defaults to 30, the same value DemoPreset sets.
        p.conTOut = s.value(QStringLiteral("conTOut"), 30).toInt();
        p.presetServer = s.value(QStringLiteral("presetServer")).toString();
        p.presetCatalog = s.value(QStringLiteral("presetCatalog")).toString();
        p.presetUser = s.value(QStringLiteral("presetUser")).toString();
        p.presetPort = s.value(QStringLiteral("presetPort")).toString();
        p.presetFilename = s.value(QStringLiteral("presetFilename")).toString();
        st.presets << p;
    }
    s.endArray();

    const QString credPath = CredentialsFilePath(folder);
    if (!QFileInfo::exists(credPath))
        return out;
    // A refused file is not read at all, so every preset then has an empty password.
    const QString refusal = CheckCredentialsFile(credPath);
    if (!refusal.isEmpty()) {
        out.warnings << refusal;
        return out;
    }
    QSettings c(credPath, QSettings::IniFormat);
    c.beginGroup(QStringLiteral("passwords"));
    for (TkskPresetRec& p : st.presets)
        p.presetPswd = c.value(p.presetName).toString();
    c.endGroup();
    return out;
}

void SaveSettings(const KestrelSettings& st, const QString& folder)
{
    EnsureFolder(folder);
    {
        QSettings s(SettingsFilePath(folder), QSettings::IniFormat);
        // Clearing first drops presets that are no longer in the list, since the array below
        // writes only the current ones.
        s.clear();
        WriteAccess(s, st.accessLockOn, st.accessPasswordHash);
        s.beginWriteArray(QStringLiteral("presets"), int(st.presets.size()));
        for (int i = 0; i < st.presets.size(); ++i) {
            const TkskPresetRec& p = st.presets[i];
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("presetName"), p.presetName.left(kPresetNameLen));
            s.setValue(QStringLiteral("presetType"), ConnTypeName(p.presetType));
            s.setValue(QStringLiteral("useSSPI"), p.useSSPI);
            s.setValue(QStringLiteral("uselLPrompt"), p.uselLPrompt);
            s.setValue(QStringLiteral("usePort"), p.usePort);
            s.setValue(QStringLiteral("conTOut"), p.conTOut);
            s.setValue(QStringLiteral("presetServer"), p.presetServer);
            s.setValue(QStringLiteral("presetCatalog"), p.presetCatalog);
            s.setValue(QStringLiteral("presetUser"), p.presetUser);
            s.setValue(QStringLiteral("presetPort"), p.presetPort);
            s.setValue(QStringLiteral("presetFilename"), p.presetFilename);
        }
        s.endArray();
        // The mask is set before Check because the file is created during sync, not when QSettings
        // is constructed.
        PrivateUmask mask; // the access hash is kept private too
        Check(s);
    }

    const QString credPath = CredentialsFilePath(folder);
    bool anyPassword = false;
    for (const TkskPresetRec& p : st.presets)
        anyPassword = anyPassword || !p.presetPswd.isEmpty();
    // With no password to keep, the credentials file is deleted rather than left holding old ones.
    if (!anyPassword) {
        QFile::remove(credPath);
        return;
    }
    // A file others could read is replaced, never written into.
    if (!CheckCredentialsFile(credPath).isEmpty())
        QFile::remove(credPath);
    {
        PrivateUmask mask;
        QSettings c(credPath, QSettings::IniFormat);
        // Clearing keeps passwords of removed presets from surviving, and only non-empty passwords
        // are written.
        c.clear();
        c.beginGroup(QStringLiteral("passwords"));
        for (const TkskPresetRec& p : st.presets)
            if (!p.presetPswd.isEmpty())
                c.setValue(p.presetName.left(kPresetNameLen), p.presetPswd);
        c.endGroup();
        Check(c);
    }
    ::chmod(QFile::encodeName(credPath).constData(), 0600);
}

// Writes only the access group, without clearing, so the presets in the file stay as they are.
void SaveAccessLock(bool on, const QString& passwordHash, const QString& folder)
{
    EnsureFolder(folder);
    QSettings s(SettingsFilePath(folder), QSettings::IniFormat);
    WriteAccess(s, on, passwordHash);
    PrivateUmask mask;
    Check(s);
}

TkskPresetRec DemoPreset(const QString& demoDatabase)
{
    TkskPresetRec p;
    p.presetName = QStringLiteral("demo");
    p.presetType = kctSQLite;
    p.conTOut = 30;
    p.presetFilename = demoDatabase;
    return p;
}

// Returns true only when no settings file existed and it created one holding the demo preset
// alone.
bool EnsureSettingsFile(const QString& demoDatabase, const QString& folder)
{
    if (QFileInfo::exists(SettingsFilePath(folder)))
        return false;
    KestrelSettings st;
    st.presets << DemoPreset(demoDatabase);
    SaveSettings(st, folder);
    return true;
}

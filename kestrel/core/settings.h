#pragma once
// Kestrel's settings: the connection presets and the access lock, read at start-up.
//
// Folder: $XDG_CONFIG_HOME/kestrel, else ~/.config/kestrel (created with mode 0700).
//   kestrel.ini      Qt INI file: [access] accessLockOn, accessPasswordHash;
//                    [presets] size and N\<field> for every field of the preset record but
//                    the password, N counting from 1 in list order.
//   credentials.ini  [passwords] <presetName>=<password>; must be readable by its owner
//                    only (mode 0600), otherwise it is not read at all.
#include "kestrel/core/conn_types.h"
#include <QList>
#include <QString>
#include <QStringList>

struct KestrelSettings {
    bool accessLockOn = false;
    QString accessPasswordHash;
    QList<TkskPresetRec> presets;

    bool operator==(const KestrelSettings&) const = default;
};

QString SettingsFolder();
QString SettingsFilePath(const QString& folder = SettingsFolder());
QString CredentialsFilePath(const QString& folder = SettingsFolder());

struct SettingsLoad {
    KestrelSettings settings;
    QStringList warnings; // messages for the user (a refused credentials file)
};

// Reads both files; a missing file gives the defaults. Presets keep an empty password when
// the credentials file is missing or refused.
SettingsLoad LoadSettings(const QString& folder = SettingsFolder());

// Writes the presets and the access keys to kestrel.ini and the preset passwords to
// credentials.ini (mode 0600; removed when no preset has a password). Throws
// std::runtime_error when a file cannot be written.
void SaveSettings(const KestrelSettings& settings, const QString& folder = SettingsFolder());

// Writes only the access keys of kestrel.ini; the presets stay as they are.
void SaveAccessLock(bool on, const QString& passwordHash, const QString& folder = SettingsFolder());

// Empty when the credentials file may be read (absent, or owned by this user and closed to
// group and others); otherwise the message that explains the refusal.
QString CheckCredentialsFile(const QString& path);

// First start: when kestrel.ini does not exist, writes one holding the preset "demo" on the
// SQLite database demoDatabase. True when it created the file.
bool EnsureSettingsFile(const QString& demoDatabase, const QString& folder = SettingsFolder());

// The demo preset of a first start.
TkskPresetRec DemoPreset(const QString& demoDatabase);

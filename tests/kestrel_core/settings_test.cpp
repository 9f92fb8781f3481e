/*
 * Exercises the settings store, where SaveSettings writes presets to an INI settings file plus a
 * separate credentials file for preset passwords, and LoadSettings reads both back with a list of
 * warnings. The tests check several behaviours: exact round trips, defaults when files are
 * missing, names cut to 32 characters, credentials that others can read being refused, how
 * XDG_CONFIG_HOME picks the folder, and the demo preset written on first start. They also cover
 * access password hashing and the kestrel-lock helper, run as a child process with its own
 * environment. Sample supplies one preset of each of four connection types, with awkward
 * characters.
 */
#include "kestrel/core/password_hash.h"
#include "kestrel/core/settings.h"
#include "tests/support/scratch_dir.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Keeps only the permission bits (mask 0777) so results compare directly with octal 0600 or 0700.
// It returns -1 when stat fails, for example on a missing file, and -1 never equals an expected
// mode.
int Mode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

// One preset per connection type, in a fixed order. The SQL preset's name and password hold
// semicolons, commas, quotes, equals signs, leading and trailing blanks and non-ASCII letters, all
// of which must survive saving and loading unchanged.
KestrelSettings Sample()
{
    KestrelSettings st;
    st.accessLockOn = true;
    // Stored as plain text; the round trip only compares it as a string.
    st.accessPasswordHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA";
    TkskPresetRec sql;
    sql.presetName = "Účetnictví; sklad, \"hlavní\"";
    sql.presetType = kctSQL;
    sql.useSSPI = true;
    sql.uselLPrompt = true;
    sql.conTOut = 45;
    sql.presetServer = "srv01\\SQL2008";
    sql.presetCatalog = "Ucto";
    sql.presetUser = "ksk";
    // This is the only preset with a password, so it alone decides whether a credentials file is
    // written.
    sql.presetPswd = " tajné;heslo= ";
    TkskPresetRec my;
    my.presetName = "web";
    my.presetType = kctMySQL;
    my.usePort = true;
    my.conTOut = 60;
    my.presetServer = "127.0.0.1";
    my.presetCatalog = "shop";
    my.presetUser = "web";
    my.presetPort = "3307";
    TkskPresetRec xls;
    xls.presetName = "sklad";
    xls.presetType = kctXLS;
    xls.conTOut = 30;
    xls.presetFilename = "D:\\data\\sklad.xls";
    TkskPresetRec lite;
    lite.presetName = "demo";
    lite.presetType = kctSQLite;
    lite.conTOut = 30;
    lite.presetFilename = "/srv/demo.sqlite";
    st.presets << sql << my << xls << lite;
    return st;
}

} // namespace

TEST(Settings, RoundTripKeepsEveryFieldAndTheOrder)
{
    ScratchDir dir;
    // A subfolder of the scratch directory; after saving, the test expects it to exist with mode
    // 0700.
    const QString folder = dir.file("cfg/kestrel");
    const KestrelSettings st = Sample();
    SaveSettings(st, folder);

    const SettingsLoad back = LoadSettings(folder);
    // The warnings are joined into the failure message so that any unexpected warning shows its
    // own text.
    EXPECT_TRUE(back.warnings.isEmpty()) << back.warnings.join('\n').toStdString();
    EXPECT_EQ(back.settings, st);

    // The password is not in the settings file; the credentials file is private.
    QFile f(SettingsFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The password contains "heslo", so its absence proves the password went only to the
    // credentials file.
    EXPECT_FALSE(text.contains("heslo")) << text.toStdString();
    EXPECT_TRUE(text.contains("presetType=kctSQL"));
    EXPECT_EQ(Mode(CredentialsFilePath(folder)), 0600);
    EXPECT_EQ(Mode(folder), 0700);
}

TEST(Settings, MissingFilesGiveTheDefaultsAndNamesAreCutTo32)
{
    ScratchDir dir;
    const SettingsLoad none = LoadSettings(dir.path());
    EXPECT_EQ(none.settings, KestrelSettings{});
    EXPECT_TRUE(none.warnings.isEmpty());

    {
        // QSettings lives in its own scope so it is destroyed, and its data written to disk,
        // before LoadSettings reads the file.
        QSettings s(SettingsFilePath(dir.path()), QSettings::IniFormat);
        s.beginWriteArray("presets", 2);
        s.setArrayIndex(0);
        s.setValue("presetName", QString(40, u'x'));
        // A numeric type is accepted; index 2 is read back as kctXLS.
        s.setValue("presetType", "2");
        s.setArrayIndex(1);
        s.setValue("presetName", "bad");
        // An unknown type name still yields a preset (the count stays at 2) but adds exactly one
        // warning that names it.
        s.setValue("presetType", "kctOracle");
        s.endArray();
    }
    const SettingsLoad back = LoadSettings(dir.path());
    ASSERT_EQ(back.settings.presets.size(), 2);
    EXPECT_EQ(back.settings.presets[0].presetName, QString(32, u'x'));
    EXPECT_EQ(back.settings.presets[0].presetType, kctXLS);
    // conTOut is absent from the file, so it falls back to 30.
    EXPECT_EQ(back.settings.presets[0].conTOut, 30);
    EXPECT_FALSE(back.settings.accessLockOn);
    ASSERT_EQ(back.warnings.size(), 1);
    EXPECT_TRUE(back.warnings[0].contains("kctOracle"));
}

TEST(Settings, CredentialsOthersCanReadAreRefusedWithAMessage)
{
    ScratchDir dir;
    SaveSettings(Sample(), dir.path());
    const QString cred = CredentialsFilePath(dir.path());
    // Each mode grants read access to the group or to others; every one of them must be refused.
    for (int mode : {0640, 0604, 0660}) {
        ASSERT_EQ(::chmod(QFile::encodeName(cred).constData(), mode_t(mode)), 0);
        const SettingsLoad back = LoadSettings(dir.path());
        ASSERT_EQ(back.warnings.size(), 1) << mode;
        EXPECT_TRUE(back.warnings[0].startsWith("Soubor s hesly presetů mohou číst i jiní uživatelé"));
        EXPECT_TRUE(back.warnings[0].endsWith("[" + cred + "]"));
        // Only the password is dropped; fields from the settings file still load.
        EXPECT_TRUE(back.settings.presets[0].presetPswd.isEmpty());
        EXPECT_EQ(back.settings.presets[0].presetServer, "srv01\\SQL2008");
    }
    // Saving again replaces the open file with a private one.
    SaveSettings(Sample(), dir.path());
    // Saving again writes a fresh 0600 file, and the password loads once more.
    EXPECT_EQ(Mode(cred), 0600);
    EXPECT_EQ(LoadSettings(dir.path()).settings.presets[0].presetPswd, " tajné;heslo= ");

    // No password left: no credentials file.
    KestrelSettings bare = Sample();
    bare.presets[0].presetPswd.clear();
    SaveSettings(bare, dir.path());
    // With no password left in any preset, the existing credentials file is removed rather than
    // rewritten.
    EXPECT_FALSE(QFile::exists(cred));
}

TEST(Settings, FolderFollowsXdgConfigHome)
{
    // The environment is process-wide, so the old value is saved and restored afterwards.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg-kestrel-test");
    // An absolute value is used as the base, with "/kestrel" appended.
    EXPECT_EQ(SettingsFolder(), "/tmp/xdg-kestrel-test/kestrel");
    qputenv("XDG_CONFIG_HOME", "relative/path"); // not absolute: ignored
    EXPECT_TRUE(SettingsFolder().endsWith("/.config/kestrel"));
    // isNull tells "unset" apart from "set but empty", so the restore reproduces the earlier state
    // exactly.
    if (old.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
}

TEST(Settings, FirstStartWritesTheDemoPresetOnce)
{
    ScratchDir dir;
    // Returns true because it created the file.
    EXPECT_TRUE(EnsureSettingsFile("/x/demo/kestrel_demo.sqlite", dir.path()));
    const KestrelSettings st = LoadSettings(dir.path()).settings;
    ASSERT_EQ(st.presets.size(), 1);
    EXPECT_EQ(st.presets[0], DemoPreset("/x/demo/kestrel_demo.sqlite"));
    EXPECT_EQ(st.presets[0].presetName, "demo");
    EXPECT_EQ(st.presets[0].presetType, kctSQLite);
    EXPECT_FALSE(st.accessLockOn);
    // A second call with a different path returns false and leaves the existing preset untouched.
    EXPECT_FALSE(EnsureSettingsFile("/other.sqlite", dir.path()));
    EXPECT_EQ(LoadSettings(dir.path()).settings.presets[0].presetFilename, "/x/demo/kestrel_demo.sqlite");
}

TEST(AccessPasswordHash, SaltedAndExact)
{
    const QString pw = "Žluťoučký kůň 1";
    const QString h1 = HashAccessPassword(pw);
    const QString h2 = HashAccessPassword(pw);
    EXPECT_TRUE(h1.startsWith("$argon2id$"));
    // Hashes of the same password differ between calls, yet both of them verify.
    EXPECT_NE(h1, h2); // a fresh salt each time
    EXPECT_FALSE(h1.contains(pw));
    EXPECT_TRUE(VerifyAccessPassword(pw, h1));
    EXPECT_TRUE(VerifyAccessPassword(pw, h2));
    // Changes of case, dropped diacritics, extra or doubled blanks and the empty string are all
    // rejected, so the comparison is exact, with no normalising.
    for (const QString& wrong : {QString("žluťoučký kůň 1"), QString("Zlutoucky kun 1"), QString("Žluťoučký kůň 1 "),
                                 QString(" Žluťoučký kůň 1"), QString("Žluťoučký  kůň 1"), QString()})
        EXPECT_FALSE(VerifyAccessPassword(wrong, h1)) << wrong.toStdString();
    // An empty or malformed stored hash verifies as false.
    EXPECT_FALSE(VerifyAccessPassword(pw, QString()));
    EXPECT_FALSE(VerifyAccessPassword(pw, "garbage"));
}

TEST(KestrelLock, SetsTheHashAndSwitchesTheLockKeepingThePresets)
{
    ScratchDir dir;
    const QString folder = dir.file("kestrel");
    SaveSettings(Sample(), folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With XDG_CONFIG_HOME set to the scratch path, the child resolves its settings folder to
    // dir/kestrel, the same folder saved above.
    env.insert("XDG_CONFIG_HOME", dir.path());
    const QString exe = QCoreApplication::applicationDirPath() + "/kestrel-lock";
    // Writes the input to stdin and closes it so the tool reaches end of input. Returns the exit
    // code together with the combined stdout and stderr.
    auto run = [&](const QStringList& args, const QByteArray& input) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(exe, args);
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::make_pair(p.exitCode(), p.readAllStandardOutput() + p.readAllStandardError());
    };

    // The two entries differ only in case, so the tool exits with 1 and the stored hash stays as
    // it was.
    auto [rc, out] = run({}, "nové Heslo\nnové heslo\n");
    EXPECT_EQ(rc, 1);
    EXPECT_TRUE(out.contains("differ"));
    EXPECT_EQ(LoadSettings(folder).settings.accessPasswordHash, Sample().accessPasswordHash);

    std::tie(rc, out) = run({}, "nové Heslo\nnové Heslo\n");
    EXPECT_EQ(rc, 0) << out.toStdString();
    EXPECT_FALSE(out.contains("Heslo\n")); // never shown
    KestrelSettings st = LoadSettings(folder).settings;
    EXPECT_TRUE(st.accessLockOn);
    EXPECT_TRUE(VerifyAccessPassword("nové Heslo", st.accessPasswordHash));
    EXPECT_EQ(st.presets, Sample().presets);
    QFile f(SettingsFilePath(folder));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("Heslo"));

    // --off clears the lock but keeps the hash, which still verifies below.
    std::tie(rc, out) = run({"--off"}, "");
    EXPECT_EQ(rc, 0);
    st = LoadSettings(folder).settings;
    EXPECT_FALSE(st.accessLockOn);
    EXPECT_TRUE(VerifyAccessPassword("nové Heslo", st.accessPasswordHash));
    std::tie(rc, out) = run({"--status"}, "");
    EXPECT_EQ(out, "lock: off, password: set\n");
    std::tie(rc, out) = run({}, "\n\n");
    EXPECT_EQ(rc, 1); // an empty password is refused
}

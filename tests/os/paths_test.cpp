/*
 * Checks how Windows-style paths map onto this file system, and the small file helpers built on
 * that mapping. Drive letters resolve through KS_DRIVE_<letter> environment variables. When they
 * are unset, C: falls back to the home folder and D: to /mnt/d, as the cases show. EnvScope sets
 * those variables for one test and restores them afterwards, so no test leaks its settings into
 * another.
 */
#include "platform/os/paths.h"
#include "tests/support/scratch_dir.h"
#include <QDir>
#include <gtest/gtest.h>

using namespace platform::os;

namespace {

// Sets or clears an environment variable for the lifetime of the object.
class EnvScope {
public:
    // Records the old value, and whether the variable existed, before changing it. A null QString
    // means unset rather than empty.
    EnvScope(const char* name, const QString& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvScope()
    {
        // The recorded flag keeps a variable that was set to an empty value apart from one that
        // was never set, since qgetenv returns empty bytes for both.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Kept as the pointer passed in; every caller here passes a string literal, so it outlives the
    // object.
    const char* name_;
    QByteArray old_;
    bool had_;
};

} // namespace

TEST(Paths, DriveLettersMapOntoLinux)
{
    // Clearing C and D makes their defaults apply. The X root ends in a slash, yet the expected
    // result has a single slash, so the join does not double it.
    EnvScope c("KS_DRIVE_C", QString());
    EnvScope d("KS_DRIVE_D", QString());
    EnvScope x("KS_DRIVE_X", "/srv/xdrive/");
    const QString home = QDir::homePath();
    struct Case {
        QString in, out;
    } cases[] = {
        {"C:\\Rattler", home + "/Rattler"},
        {"c:\\KS_KESTREL\\KSKHistory\\a.khs", home + "/KS_KESTREL/KSKHistory/a.khs"},
        {"C:/mixed\\seps/x.txt", home + "/mixed/seps/x.txt"},
        {"C:\\", home},
        {"C:", home},
        {"D:\\data\\list.qbl", "/mnt/d/data/list.qbl"},
        {"x:\\recipes\\a.qbt", "/srv/xdrive/recipes/a.qbt"},
        {"/var/tmp/a\\b", "/var/tmp/a/b"},
        {"C:\\a\\..\\b\\.\\c", home + "/b/c"},
    };
    // The cases cover a lower-case letter, mixed separators, a bare 'C:' or 'C:\', and a Linux
    // path whose backslash still becomes a slash. They also cover '..' and '.' parts being folded,
    // so 'C:\a\..\b\.\c' ends as home/b/c.
    for (const Case& k : cases)
        EXPECT_EQ(MapPath(k.in), k.out) << k.in.toStdString();
}

TEST(Paths, RelativePathsFollowTheCurrentDirectory)
{
    ScratchDir dir;
    const QString old = CurrentDir();
    // A relative path is resolved against the canonical current folder. The old folder is set back
    // at the end so later tests see it unchanged.
    ASSERT_TRUE(SetCurrentDir(dir.path()));
    EXPECT_EQ(MapPath("datafiles\\autorun_list.qbl"), QDir(dir.path()).canonicalPath() + "/datafiles/autorun_list.qbl");
    EXPECT_EQ(MapPath("TBlog.txt"), QDir(dir.path()).canonicalPath() + "/TBlog.txt");
    SetCurrentDir(old);
}

TEST(Paths, OverrideOfDriveC)
{
    EnvScope c("KS_DRIVE_C", "/opt/cdrive");
    EXPECT_EQ(MapPath("C:\\KS_KESTREL\\KESTREL.htm"), "/opt/cdrive/KS_KESTREL/KESTREL.htm");
    // DisplayDrive works in the reverse direction, from a mapped path back to the letter whose
    // root holds it.
    EXPECT_EQ(DisplayDrive("/opt/cdrive/KS_KESTREL/x.xls"), "C:");
}

TEST(Paths, DisplayDriveIsTheLetterWhoseRootContainsThePath)
{
    // Three roots, one nested inside another, exercise the choice among several matching letters
    // and the check on folder-name boundaries.
    EnvScope c("KS_DRIVE_C", "/home/user");
    EnvScope d("KS_DRIVE_D", "/data");
    EnvScope e("KS_DRIVE_E", "/data/archive");
    EXPECT_EQ(DisplayDrive("/home/user/x.xls"), "C:");
    EXPECT_EQ(DisplayDrive("/data/book.xlsx"), "D:");
    EXPECT_EQ(DisplayDrive("/data/archive/old.xls"), "E:"); // the closer root wins
    EXPECT_EQ(DisplayDrive("/home/userx/x.xls"), "");        // a prefix is not a folder
    EXPECT_EQ(DisplayDrive("/tmp/x.xls"), "");
}

TEST(Paths, NameAndFolderParts)
{
    EXPECT_EQ(FileNamePart("C:\\a\\b\\book.xls"), "book.xls");
    EXPECT_EQ(FileNamePart("/tmp/x/list.qbl"), "list.qbl");
    // A drive colon also counts as a separator, so 'C:file.txt' yields just the name.
    EXPECT_EQ(FileNamePart("C:file.txt"), "file.txt");
    EXPECT_EQ(FileNamePart("plain.txt"), "plain.txt");
    // FolderPart keeps the trailing separator, so folder plus name gives back the input. A bare
    // name has an empty folder.
    EXPECT_EQ(FolderPart("C:\\a\\b\\book.xls"), "C:\\a\\b\\");
    EXPECT_EQ(FolderPart("plain.txt"), "");
}

TEST(Paths, FilesAndFolders)
{
    ScratchDir dir;
    // The path mixes backslashes and slashes. ForceFolders creates all three missing levels and
    // succeeds again when they already exist.
    const QString deep = dir.path() + "\\one\\two/three";
    EXPECT_FALSE(FolderExists(deep));
    ASSERT_TRUE(ForceFolders(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(ForceFolders(deep)); // already there

    const QString f = dir.writeBytes("a.txt", "12345");
    EXPECT_TRUE(FileExists(f));
    EXPECT_FALSE(FileExists(dir.path())); // a folder is not a file
    EXPECT_EQ(FileSize(f), 5);
    // A missing file gives size -1 and an invalid age rather than an error.
    EXPECT_EQ(FileSize(dir.file("missing")), -1);
    EXPECT_TRUE(FileAge(f).isValid());
    EXPECT_FALSE(FileAge(dir.file("missing")).isValid());
}

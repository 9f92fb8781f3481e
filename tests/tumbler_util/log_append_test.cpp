/*
 * Tests AppendLogLine, which adds one line to a log file and reports success as a bool. It creates
 * the file when only the file is missing, keeps existing content, ends each line with CR LF and
 * writes the text in Windows-1250.
 */
#include "tests/support/scratch_dir.h"
#include "tumbler/util/log_append.h"
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(AppendLogLine, CreatesThenAppendsWithCrLfInWindows1250)
{
    ScratchDir dir;
    const QString log = dir.file("TBlog.txt");
    ASSERT_TRUE(AppendLogLine(log, "start"));
    ASSERT_TRUE(AppendLogLine(log, QString::fromUtf8("šablona načtena")));
    // Each accented letter of the UTF-8 input appears as a single byte in the expected file
    // content.
    const QByteArray expected = QByteArray("start\r\n") + "\x9a" "ablona na" "\xe8" "tena\r\n";
    EXPECT_EQ(ScratchDir::readBytes(log), expected);
}

TEST(AppendLogLine, KeepsExistingContent)
{
    ScratchDir dir;
    const QString log = dir.writeBytes("TBlog.txt", "old line\r\n");
    // An empty text still adds a line break.
    ASSERT_TRUE(AppendLogLine(log, ""));
    EXPECT_EQ(ScratchDir::readBytes(log), QByteArray("old line\r\n\r\n"));
}

TEST(AppendLogLine, MissingFolderFailsWithoutCreatingAnything)
{
    ScratchDir dir;
    const QString log = dir.file("no_such_folder/TBlog.txt");
    // The missing parent folder is not created, so the call fails.
    EXPECT_FALSE(AppendLogLine(log, "x"));
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_FALSE(QFile::exists(dir.file("no_such_folder")));
}

} // namespace

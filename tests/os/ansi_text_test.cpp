/*
 * Checks the code-page text helpers against real files in a scratch folder. The areas covered are
 * whole-file line writing and reading, a reader that returns one line at a time, encoding of
 * characters the code page lacks, and appending single lines. Each test puts bytes on disk and
 * checks both the raw bytes and the decoded lines, so a change in line endings or code page shows
 * up in either direction.
 */
#include "platform/os/ansi_text.h"
#include "tests/support/scratch_dir.h"
#include <gtest/gtest.h>

using namespace platform::os;

TEST(AnsiText, CzechRoundTripWithCrLf)
{
    ScratchDir dir;
    const QString path = dir.file("cz.txt");
    const QStringList lines = {"Příliš žluťoučký kůň úpěl ďábelské ódy", "", "  mezery na krajích  ", "ŽŠČŘĎŤŇ"};
    ASSERT_TRUE(WriteAnsiLines(path, lines));

    const QByteArray raw = ScratchDir::readBytes(path);
    EXPECT_TRUE(raw.startsWith("P\xF8\xEDli\x9A \x9Elu\x9Do"));         // windows-1250 bytes
    // Four lines give four CRLF pairs, and an equal count of bare LF shows that every LF belongs
    // to a CRLF, including the one after the last line.
    EXPECT_EQ(raw.count("\r\n"), 4);
    EXPECT_EQ(raw.count('\n'), 4);

    QStringList back;
    ASSERT_TRUE(ReadAnsiLines(path, back));
    EXPECT_EQ(back, lines);
}

TEST(AnsiText, ReadsLfCrLfAndAMissingLastLineEnd)
{
    ScratchDir dir;
    // The text mixes CRLF and bare LF, has an empty line between two endings and no ending after
    // the last line. The five expected entries show that neither ending style is dropped and no
    // empty line is added at the end.
    const QString path = dir.writeBytes("mix.txt", "a\r\nb\nc\r\n\r\nlast");
    QStringList back;
    ASSERT_TRUE(ReadAnsiLines(path, back));
    EXPECT_EQ(back, (QStringList{"a", "b", "c", "", "last"}));
}

TEST(AnsiText, LongLinesAndEmbeddedNulsStayWhole)
{
    ScratchDir dir;
    // A 200000-byte line with a NUL at index 100 shows that the reader neither cuts the line at a
    // buffer size nor ends it at the NUL.
    QByteArray big(200000, 'x');
    big[100] = '\0';
    const QString path = dir.writeBytes("long.txt", big + "\r\nnext\n");
    AnsiReader r(path);
    QString line;
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line.size(), 200000);
    EXPECT_EQ(line[100], QChar(0));
    ASSERT_TRUE(r.readLine(line));
    EXPECT_EQ(line, "next");
    // After the second line there is nothing left, so readLine fails and atEnd agrees.
    EXPECT_FALSE(r.readLine(line));
    EXPECT_TRUE(r.atEnd());
}

TEST(AnsiText, CharactersOutsideTheCodePage)
{
    struct Case {
        QString in;
        QByteArray replaced, charRef;
    } cases[] = {
        {"abc", "abc", "abc"},
        {"€ 5", "\x80 5", "\x80 5"},               // in the code page
        {"ā", "a", "&#257;"},                      // best fit drops the accent
        {"日本", "??", "&#26085;&#26412;"},
        {"x😀y", "x?y", "x&#128512;y"},            // a surrogate pair is one character
    };
    // Each input is encoded twice. The default mode writes a best-fit or '?' byte per unmappable
    // character, and CharRef writes a decimal character reference. The emoji gives one '?' or one
    // reference, not two.
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeAnsi(c.in), c.replaced) << c.in.toStdString();
        EXPECT_EQ(EncodeAnsi(c.in, Unmappable::CharRef), c.charRef) << c.in.toStdString();
    }
    // Every byte decodes to something and encodes back to itself where the code page defines it.
    QByteArray all;
    // Byte 0 is left out, so the 255-byte run holds no NUL, and decoding then encoding must return
    // the same bytes.
    for (int b = 1; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(EncodeAnsi(DecodeAnsi(all)), all);
}

TEST(AnsiText, AppendAddsLinesAndMissingFileFails)
{
    ScratchDir dir;
    const QString path = dir.file("log.txt");
    ASSERT_TRUE(AppendAnsiLine(path, "první"));
    ASSERT_TRUE(AppendAnsiLine(path, "druhý"));
    // Each appended line gets its own CRLF, and each accented letter takes one byte in the code
    // page.
    EXPECT_EQ(ScratchDir::readBytes(path), QByteArray("prvn\xED\r\ndruh\xFD\r\n"));

    QStringList lines;
    // Reading a missing file and appending into a folder that does not exist both return false.
    EXPECT_FALSE(ReadAnsiLines(dir.file("none.txt"), lines));
    EXPECT_FALSE(AppendAnsiLine(dir.file("no/such/folder/x.txt"), "x"));
}

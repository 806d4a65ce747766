/*
 * Checks the reading and writing of single INI values by section and key, using files in a
 * temporary folder. A test usually puts exact bytes on disk, calls GetPrivateProfileString or
 * WritePrivateProfileString, and compares the value or the file's raw bytes. The fixture's helpers
 * share one default file name, so a write and the read after it meet in the same file. The tests
 * go from parsing and cutting values to changing lines in place, and then to writes that must be
 * refused and leave the bytes alone.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/binary_file.h"
#include "support/file_size_limit.h"
#include "support/odd_files.h"

namespace meridant {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString Path(const QString& name = QStringLiteral("test.ini")) const {
        return dir_.filePath(name);
    }
    // Opened without Qt's text mode, so line ends reach the disk exactly as given. The ASSERT
    // needs a function returning void, and when it fails it leaves only this helper, not the
    // calling test. The file is closed when the QFile goes out of scope, before anything reads it.
    void Write(const QByteArray& bytes, const QString& name = QStringLiteral("test.ini")) const {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    // The marker tells a file that cannot be opened from an empty one, which would give an empty
    // array.
    QByteArray Read(const QString& name = QStringLiteral("test.ini")) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // The buffer size counts one place for an end mark, as in the Windows function of this name,
    // so the default of 512 lets 511 units through.
    QString Get(const QString& section, const QString& key, const QString& def = QString(),
                int bufferSize = 512) const {
        return GetPrivateProfileString(section, key, def, Path(), bufferSize);
    }

    // GoogleTest builds a new fixture for each test, so each has its own empty folder, which is
    // removed with the fixture.
    QTemporaryDir dir_;
};

TEST_F(IniFileTest, ReadsWithoutRegardToCaseFirstMatchWinsAndDefaults) {
    Write(
        "; comment line\n"
        "Top=outside any section\n"
        "[Language]\n"
        "IsFirstRun = 1 \n"
        "Skin=\t0\t\n"
        "quoted=  \"  hello  \"  \n"
        "single='x'\n"
        "half=\"abc\n"
        "empty=\n"
        ";commented=yes\n"
        "  ;indented=yes\n"
        "noequals\n"
        "dup=first\n"
        "dup=second\n"
        "path=C:\\radio\\a.dat\n"
        "expr=a=b\n"
        "\xe4\xb8\xad\xe6\x96\x87=\xe5\x80\xbc\n"
        "[other]\n"
        "key=other value\n"
        "  [ Spaced ]  \n"
        "k=spaced\n"
        "[LANGUAGE]\n"
        "late=in the second section of the name\n");

    struct Case {
        const char* section;
        const char* key;
        const char* def;
        const char* expected;
    };
    // Blanks and tabs around a value are dropped, so "Skin=\t0\t" gives "0", and so are those
    // around and inside the brackets of "[ Spaced ]". A line is split at its first equals sign,
    // which makes "a=b" the value of expr. "Top" stands before the first section and cannot be
    // reached through a later one. A default loses its trailing blanks too.
    const Case cases[] = {
        {"language", "isfirstrun", "d", "1"},
        {"LANGUAGE", "SKIN", "d", "0"},
        {"language", "quoted", "d", "  hello  "},  // one pair of quotes removed, inside kept
        {"language", "single", "d", "x"},
        {"language", "half", "d", "\"abc"},
        {"language", "empty", "d", ""},  // a present but empty value is not the default
        {"language", "commented", "d", "d"},
        {"language", "indented", "d", "d"},
        {"language", "noequals", "d", "d"},
        {"language", "dup", "d", "first"},
        {"language", "path", "d", "C:\\radio\\a.dat"},  // no escapes
        {"language", "expr", "d", "a=b"},
        {"language", "\xe4\xb8\xad\xe6\x96\x87", "d", "\xe5\x80\xbc"},
        {"language", "late", "d", "d"},  // only the first section of a name counts
        {"language", "missing", "d", "d"},
        {"language", "Top", "d", "d"},
        {"other", "key", "d", "other value"},
        {"spaced", "K", "d", "spaced"},
        {"nosuch", "key", "default  ", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            Get(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.def)),
            QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(GetPrivateProfileString("language", "skin", "d", Path("missing.ini"), 512), "d");
}

TEST_F(IniFileTest, ReadsWindowsLineEndsAndByteOrderMark) {
    // If the three mark bytes were kept, the first line would not begin with a bracket and the
    // section would not be found. The carriage return must go as well, or it would end up in the
    // value.
    Write("\xef\xbb\xbf[OTHER]\r\n1001=File\r\n1002=  Edit \r\n");
    EXPECT_EQ(Get("other", "1001"), "File");
    EXPECT_EQ(Get("other", "1002"), "Edit");
}

TEST_F(IniFileTest, CutsValuesToTheBuffer) {
    const QString longLatin(300, u'a');
    const QString chinese = QString(600, QChar(0x4E2D));
    const QString exact511(511, u'b');
    Write(("[OTHER]\n1=" + longLatin + "\n2=" + chinese + "\n3=   " + exact511 + "   \n").toUtf8());

    EXPECT_EQ(Get("OTHER", "1", {}, 255), QString(254, u'a'));  // language texts
    // The cut counts UTF-16 units, not the bytes in the file: each of these characters takes three
    // bytes there but one unit here, so 254 of them remain.
    EXPECT_EQ(Get("OTHER", "2", {}, 255), QString(254, QChar(0x4E2D)));
    EXPECT_EQ(Get("OTHER", "2", {}, 512), QString(511, QChar(0x4E2D)));  // settings values
    // The blanks are stripped before the cut. In the other order the three leading blanks would
    // use up places and only 508 letters would remain.
    EXPECT_EQ(Get("OTHER", "3", {}, 512), exact511);
    EXPECT_EQ(Get("OTHER", "3", {}, 511), QString(510, u'b'));
    EXPECT_EQ(Get("OTHER", "1", {}, 1), QString());
    // Size 1 has room for the end mark alone, and size 0 not even for that; both give an empty
    // text and not the default.
    EXPECT_EQ(Get("OTHER", "1", {}, 0), QString());
    // A default goes through the same cut as a value from the file.
    EXPECT_EQ(Get("OTHER", "none", QString(300, u'd'), 255), QString(254, u'd'));
}

TEST_F(IniFileTest, CutNeverSplitsACharacterPair) {
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");  // one character, two units
    Write(("[s]\nk=ab" + pair + "\n").toUtf8());
    // Size 4 leaves three units: a, b and the first half of the pair. That half is dropped too,
    // which gives "ab"; with size 5 the whole pair fits.
    EXPECT_EQ(Get("s", "k", {}, 4), "ab");
    EXPECT_EQ(Get("s", "k", {}, 5), "ab" + pair);
}

TEST_F(IniFileTest, ReadsTheFileAfreshOnEveryCall) {
    Write("[OTHER]\n5=one\n");
    EXPECT_EQ(Get("OTHER", "5"), "one");
    // Both versions have the same length, so the change cannot be noticed by the file's size.
    Write("[OTHER]\n5=two\n");
    EXPECT_EQ(Get("OTHER", "5"), "two");
}

TEST_F(IniFileTest, WritingReplacesTheKeyLineInPlaceAndKeepsEveryOtherLine) {
    const QByteArray before =
        "; settings\r\n"
        "[language]\r\n"
        "IsFirstRun=1\r\n"
        "  Skin = 0   ; not a comment\r\n"
        "comPort=1\r\n"
        "\r\n"
        "[other]\r\n"
        "Skin=untouched\r\n";
    Write(before);
    // The key keeps the file's spelling, "Skin", though the call says "skin". The rest of the line
    // is made anew: its indent and the blanks around the equals sign go, and so does the text
    // after the semicolon, which was part of the old value.
    ASSERT_TRUE(WritePrivateProfileString("LANGUAGE", "skin", "2", Path()));
    EXPECT_EQ(Read(),
              "; settings\r\n"
              "[language]\r\n"
              "IsFirstRun=1\r\n"
              "Skin=2\r\n"
              "comPort=1\r\n"
              "\r\n"
              "[other]\r\n"
              "Skin=untouched\r\n");
    EXPECT_EQ(Get("language", "skin"), "2");
    EXPECT_EQ(Get("other", "skin"), "untouched");
}

TEST_F(IniFileTest, WritingAppendsAMissingKeyToItsSectionAndAMissingSectionAtTheEnd) {
    Write("[a]\nx=1\n\n\n[b]\ny=2\n");
    // The new line goes behind the section's last line with content, so the blank lines before
    // "[b]" still separate the two sections.
    ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", Path()));
    EXPECT_EQ(Read(), "[a]\nx=1\nz=3\n\n\n[b]\ny=2\n");

    Write("[a]\nx=1\n[a]\nx=second\n");
    // Of two sections with one name the first gets the key, the same one that reading looks at.
    ASSERT_TRUE(WritePrivateProfileString("a", "w", "4", Path()));
    EXPECT_EQ(Read(), "[a]\nx=1\nw=4\n[a]\nx=second\n");

    // The header has no line end, so one must be added first, or key and header would run
    // together.
    Write("[a]");
    ASSERT_TRUE(WritePrivateProfileString("a", "k", "v", Path()));
    EXPECT_EQ(Read(), "[a]\nk=v\n");

    Write("[a]\r\nx=1");  // no line end after the last line
    ASSERT_TRUE(WritePrivateProfileString("new", "k", "v", Path()));
    // The added lines take over the file's "\r\n", and the unfinished last line is closed with it
    // before the new header.
    EXPECT_EQ(Read(), "[a]\r\nx=1\r\n[new]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WritingCreatesAMissingFileButNotItsFolder) {
    ASSERT_TRUE(WritePrivateProfileString("language", "comPort", "3", Path("new.ini")));
    EXPECT_EQ(Read("new.ini"), "[language]\ncomPort=3\n");

    // The result is false and the folder is not created on the way, so a caller has to make it
    // beforehand.
    EXPECT_FALSE(WritePrivateProfileString("language", "comPort", "3", Path("nofolder/new.ini")));
    EXPECT_FALSE(QDir(Path("nofolder")).exists());
}

TEST_F(IniFileTest, WrittenValuesReadBackUnchanged) {
    const QString chinese = QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87\xe6\xb5\x8b\xe8\xaf\x95");
    ASSERT_TRUE(WritePrivateProfileString("MSG", "9001", chinese, Path()));
    ASSERT_TRUE(WritePrivateProfileString("MSG", "path", "C:\\a\\b;c", Path()));
    EXPECT_EQ(Get("msg", "9001"), chinese);
    EXPECT_EQ(Get("msg", "path"), "C:\\a\\b;c");

    // A line break in a value would split the file's line: only the first line is written.
    ASSERT_TRUE(WritePrivateProfileString("MSG", "multi", "one\r\n[evil]\ntwo", Path()));
    EXPECT_EQ(Get("msg", "multi"), "one");
    EXPECT_EQ(Get("evil", "two", "none"), "none");
}

TEST_F(IniFileTest, AFailedWriteLeavesTheFileAsItWas) {
    // About 4000 bytes of comment make the file larger than the 1024 bytes allowed below, so the
    // new content cannot be written out in full.
    const QByteArray before = "[a]\nx=1\n" + QByteArray(4000, ';') + "\n";
    Write(before);
    {
        FileSizeLimit limit(1024);
        EXPECT_FALSE(WritePrivateProfileString("a", "x", "2", Path()));
    }
    EXPECT_EQ(Read(), before);
    // A section or key that is empty or only blanks is refused before the file is touched.
    EXPECT_FALSE(WritePrivateProfileString("", "x", "2", Path()));
    EXPECT_FALSE(WritePrivateProfileString("a", " ", "2", Path()));
    EXPECT_EQ(Read(), before);
}

// A settings or language file that is a pipe, a device, a folder or far larger than any INI
// file gives the defaults at once and is not written; a missing one is made by a write.
TEST_F(IniFileTest, OddFilesGiveTheDefaultsAndAreNotWritten) {
    for (const test::OddFileCase& odd : test::kOddFiles) {
        SCOPED_TRACE(odd.name);
        const QString path = Path(QStringLiteral("odd.ini"));
        {
            test::MadeOddFile file(path, odd.kind);
            ASSERT_TRUE(file.Made());
            EXPECT_EQ(GetPrivateProfileString("language", "comPort", "d", path, 512), "d");
            // Missing is the one kind where a write succeeds; the checks below turn on this flag.
            const bool made = odd.kind == test::OddFile::Missing;
            EXPECT_EQ(WritePrivateProfileString("language", "comPort", "3", path), made);
            // Opening a pipe can block until its other end is opened, so an odd file has to be
            // recognised without opening it.
            EXPECT_FALSE(file.Opened());
            EXPECT_EQ(file.Unchanged(), !made);
            if (made) {
                EXPECT_EQ(Read("odd.ini"), "[language]\ncomPort=3\n");
            }
        }
        // The path is used again for the next kind and may hold a folder or a file, such as the
        // one just written in the Missing case, so both ways of removing are tried.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

TEST_F(IniFileTest, AFileUpToTheLimitIsReadAndOneByteMoreIsNot) {
    const QByteArray head = "[s]\nk=v\n";
    // The head is eight bytes long and the semicolons, one long comment line, fill the file to
    // exactly the limit.
    Write(head + QByteArray(kTextFileLimit - head.size(), ';'));
    EXPECT_EQ(Get("s", "k"), "v");
    // "w" is as long as the "v" it replaces, so the key's line does not grow.
    ASSERT_TRUE(WritePrivateProfileString("s", "k", "w", Path()));
    EXPECT_EQ(Get("s", "k"), "w");
    Write(head + QByteArray(kTextFileLimit - head.size() + 1, ';'));
    EXPECT_EQ(Get("s", "k", "d"), "d");
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "x", Path()));
    // The size is still one byte over the limit, so the refused write has not cut or replaced the
    // file.
    EXPECT_EQ(Read().size(), kTextFileLimit + 1);
}

}  // namespace
}  // namespace meridant

#include "platform/binary_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <future>
#include <limits>
#include <optional>

#include "support/file_size_limit.h"
#include "support/killed_write.h"
#include "support/odd_files.h"
#include "support/raw_names.h"
#include "support/watched_fifo.h"

namespace meridant {
namespace {

std::optional<QByteArray> Whole(const QString& path) { return ReadWholeFile(path, kTextFileLimit); }

class BinaryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 250; ++i) content_.append(static_cast<char>(i));
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content_);
    }

    QTemporaryDir dir_;
    QString path_ = dir_.filePath("data.fre");
    QByteArray content_;
};

TEST_F(BinaryFileTest, ReadRecordReadsWholeRecordsOnly) {
    EXPECT_EQ(ReadRecord(path_, 109), content_.left(109));
    EXPECT_EQ(ReadRecord(path_, 109, 2), content_.mid(109, 109));
    EXPECT_EQ(ReadRecord(path_, 250), content_);
    // A short last record, a record past the end, and nonsense arguments read nothing.
    EXPECT_EQ(ReadRecord(path_, 109, 3), std::nullopt);
    EXPECT_EQ(ReadRecord(path_, 251), std::nullopt);
    EXPECT_EQ(ReadRecord(path_, 109, 0), std::nullopt);
    EXPECT_EQ(ReadRecord(path_, -1), std::nullopt);
    EXPECT_EQ(ReadRecord(path_, 109, std::numeric_limits<qint64>::max()), std::nullopt);
    EXPECT_EQ(ReadRecord(dir_.filePath("missing.fre"), 109), std::nullopt);
    EXPECT_EQ(ReadRecord(dir_.path(), 1), std::nullopt);
}

TEST_F(BinaryFileTest, ReadAndWriteWholeFiles) {
    EXPECT_EQ(Whole(path_), content_);
    EXPECT_EQ(Whole(dir_.filePath("missing")), std::nullopt);

    ASSERT_TRUE(WriteWholeFile(path_, "short"));  // a shorter content replaces all of it
    EXPECT_EQ(Whole(path_), QByteArray("short"));
    ASSERT_TRUE(WriteWholeFile(path_, QByteArray()));
    EXPECT_EQ(Whole(path_), QByteArray());

    EXPECT_FALSE(WriteWholeFile(dir_.filePath("nofolder/x.dat"), "x"));
    EXPECT_FALSE(WriteWholeFile(dir_.path(), "x"));
}

TEST_F(BinaryFileTest, AFailedWriteKeepsTheOldFile) {
    {
        FileSizeLimit limit(100);
        EXPECT_FALSE(WriteWholeFile(path_, QByteArray(11886, 'x')));
    }
    EXPECT_EQ(Whole(path_), content_);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"data.fre"});
}

QStringList FilesIn(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                   QDir::Name);
}

bool MakeLink(const QString& target, const QString& link) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

// Names that do not lead to a plain file are refused without being opened: opening a pipe
// waits for a writer, opening a serial line for its carrier.
TEST_F(BinaryFileTest, OnlyPlainFilesAreRead) {
    test::WatchedFifo fifo(dir_.filePath("pipe.fre"));
    ASSERT_TRUE(fifo.Made());
    ASSERT_TRUE(MakeLink(dir_.filePath("pipe.fre"), dir_.filePath("to-pipe.fre")));
    ASSERT_TRUE(MakeLink("/dev/zero", dir_.filePath("zero.fre")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.fre"));
    ASSERT_TRUE(MakeLink("/dev/null", dir_.filePath("null.fre")));
    ASSERT_TRUE(MakeLink(path_, dir_.filePath("to-data.fre")));

    for (const char* name : {"pipe.fre", "to-pipe.fre", "null.fre", "folder.fre"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadRecord(dir_.filePath(name), 0), std::nullopt);
        EXPECT_EQ(ReadFileStart(dir_.filePath(name), 0), std::nullopt);
        EXPECT_EQ(Whole(dir_.filePath(name)), std::nullopt);
    }
    EXPECT_EQ(ReadRecord(dir_.filePath("zero.fre"), 109), std::nullopt);
    EXPECT_FALSE(fifo.Opened());
    // A link to a plain file is a plain file.
    EXPECT_EQ(ReadRecord(dir_.filePath("to-data.fre"), 109, 2), content_.mid(109, 109));
    EXPECT_EQ(Whole(dir_.filePath("to-data.fre")), content_);
}

TEST_F(BinaryFileTest, WhatIsNotAPlainFileIsNotReplaced) {
    test::WatchedFifo fifo(dir_.filePath("pipe.cb"));
    ASSERT_TRUE(fifo.Made());
    ASSERT_TRUE(MakeLink("/dev/null", dir_.filePath("null.cb")));
    EXPECT_FALSE(WriteWholeFile(dir_.filePath("pipe.cb"), "x"));
    EXPECT_FALSE(WriteWholeFile(dir_.filePath("null.cb"), "x"));
    EXPECT_FALSE(WriteFilesTogether({{path_, "new"}, {dir_.filePath("pipe.cb"), "x"}}));
    EXPECT_FALSE(fifo.Opened());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir_.filePath("pipe.cb")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(dir_.filePath("null.cb")).isSymLink());
    EXPECT_EQ(Whole(path_), content_);
}

// Every reader, on each odd file: refused, nothing opened. A reader of a whole file also refuses
// a file longer than its limit; the readers of a file's start or of a record read no further
// than they need, so a huge file costs them nothing.
TEST_F(BinaryFileTest, EveryReaderRefusesOddFilesAtOnce) {
    struct Reader {
        const char* name;
        std::function<std::optional<QByteArray>(const QString&)> read;
        std::optional<QByteArray> fromHugeFile;
    };
    const Reader readers[] = {
        {"record", [](const QString& p) { return ReadRecord(p, 20); }, QByteArray(20, '\0')},
        {"start", [](const QString& p) { return ReadFileStart(p, 128); }, QByteArray(128, '\0')},
        {"at an offset", [](const QString& p) { return ReadFileAt(p, test::kHugeFileSize - 2, 4); },
         QByteArray(2, '\0')},
        {"whole, INI limit", Whole, std::nullopt},
    };
    for (const test::OddFileCase& odd : test::kOddFiles) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(odd.name) + ", " + reader.name);
            const QString path = dir_.filePath(QStringLiteral("odd"));
            test::MadeOddFile file(path, odd.kind);
            ASSERT_TRUE(file.Made());
            const std::optional<QByteArray> read = reader.read(path);
            EXPECT_EQ(read, odd.kind == test::OddFile::HugeSparseFile ? reader.fromHugeFile
                                                                      : std::nullopt);
            EXPECT_FALSE(file.Opened());
            EXPECT_TRUE(file.Unchanged());
            QDir(path).removeRecursively();
            QFile::remove(path);
        }
    }
}

TEST_F(BinaryFileTest, AWholeFileIsReadUpToItsLimitAndRefusedPastIt) {
    EXPECT_EQ(ReadWholeFile(path_, 250), content_);
    EXPECT_EQ(ReadWholeFile(path_, 249), std::nullopt);
    EXPECT_EQ(ReadWholeFile(path_, 0), std::nullopt);
    EXPECT_EQ(ReadWholeFile(dir_.filePath("missing"), 250), std::nullopt);
    ASSERT_TRUE(WriteWholeFile(dir_.filePath("empty"), QByteArray()));
    EXPECT_EQ(ReadWholeFile(dir_.filePath("empty"), 0), QByteArray());

    EXPECT_EQ(ReadFileAt(path_, 248, 10), content_.mid(248));
    EXPECT_EQ(ReadFileAt(path_, 250, 10), QByteArray());
    EXPECT_EQ(ReadFileAt(path_, -1, 10), std::nullopt);
    EXPECT_EQ(ReadFileStart(path_, 1000), content_);
}

TEST_F(BinaryFileTest, WhatANameLeadsTo) {
    ASSERT_TRUE(MakeLink(dir_.filePath("nowhere"), dir_.filePath("dangling")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
    EXPECT_TRUE(FileIsMissing(dir_.filePath("missing")));
    EXPECT_TRUE(FileIsMissing(dir_.filePath("dangling")));  // a write through it makes the file
    EXPECT_FALSE(FileIsMissing(path_));
    EXPECT_FALSE(FileIsMissing(dir_.filePath("folder")));
    EXPECT_FALSE(FileIsMissing(QString()));
    EXPECT_EQ(PlainFileSize(path_), 250);
    EXPECT_EQ(PlainFileSize(dir_.filePath("folder")), std::nullopt);
    EXPECT_EQ(PlainFileSize(dir_.filePath("missing")), std::nullopt);
}

TEST_F(BinaryFileTest, WritingAFilesStartKeepsItsLaterBytes) {
    struct Case {
        const char* name;
        std::optional<QByteArray> before;  // nullopt: no file
        QByteArray after;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "WXYZ"},  {"empty", QByteArray(), "WXYZ"},
        {"shorter", "ab", "WXYZ"},          {"as long", "abcd", "WXYZ"},
        {"longer", "abcdefgh", "WXYZefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir_.filePath(QString::fromLatin1(c.name));
        if (c.before) {
            ASSERT_TRUE(WriteWholeFile(path, *c.before));
        }
        EXPECT_TRUE(WriteFileStart(path, "WXYZ", 100));
        EXPECT_EQ(Whole(path), c.after);
    }

    // A file longer than the limit is left as it is, and so are the odd files.
    EXPECT_FALSE(WriteFileStart(path_, "WXYZ", 249));
    EXPECT_EQ(Whole(path_), content_);
    for (const test::OddFileCase& odd : test::kOddFiles) {
        if (odd.kind == test::OddFile::Missing) continue;
        SCOPED_TRACE(odd.name);
        const QString path = dir_.filePath(QStringLiteral("odd"));
        test::MadeOddFile file(path, odd.kind);
        ASSERT_TRUE(file.Made());
        EXPECT_FALSE(WriteFileStart(path, "WXYZ", kRecordFileLimit));
        EXPECT_FALSE(file.Opened());
        EXPECT_TRUE(file.Unchanged());
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

TEST_F(BinaryFileTest, AFailedWriteOfAFilesStartKeepsTheFile) {
    for (const FileWriteStep step : {FileWriteStep::WriteAside, FileWriteStep::PutInPlace}) {
        SCOPED_TRACE(static_cast<int>(step));
        SetFileWriteFault([step](FileWriteStep asked, const QString&) { return asked == step; });
        EXPECT_FALSE(WriteFileStart(path_, "WXYZ", kRecordFileLimit));
        SetFileWriteFault({});
        EXPECT_EQ(Whole(path_), content_);
        EXPECT_EQ(FilesIn(dir_), QStringList{"data.fre"});
    }
}

class WriteThroughTest : public BinaryFileTest {
protected:
    void TearDown() override { SetFileWriteFault({}); }

    // A fill that writes `content` into the new file and says whether it was whole. `asides`
    // keeps where each name it was given led: the name leads through a descriptor of the
    // write's to the new file.
    std::function<bool(const QString&)> Fill(const QByteArray& content, bool whole = true) {
        return [this, content, whole](const QString& aside) {
            asides.append(QFileInfo(aside).symLinkTarget());
            QFile file(aside);
            return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() &&
                   whole;
        };
    }

    QStringList asides;
};

TEST_F(WriteThroughTest, TheNewFileReplacesTheOldOnlyWhenWhole) {
    ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileThrough(path_, Fill("new content")));
    EXPECT_EQ(Whole(path_), QByteArray("new content"));
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(QFileInfo(asides[0]).absolutePath(), QFileInfo(path_).absolutePath());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
    EXPECT_EQ(FilesIn(dir_), QStringList{"data.fre"});

    EXPECT_FALSE(WriteFileThrough(path_, Fill("cut", false)));
    EXPECT_EQ(Whole(path_), QByteArray("new content"));
    EXPECT_EQ(FilesIn(dir_), QStringList{"data.fre"});

    const QString fresh = dir_.filePath("fresh.pdf");
    ASSERT_TRUE(WriteFileThrough(fresh, Fill("made")));
    EXPECT_EQ(Whole(fresh), QByteArray("made"));
    EXPECT_FALSE(WriteFileThrough(dir_.filePath("never.pdf"), Fill("cut", false)));
    EXPECT_EQ(FilesIn(dir_), QStringList({"data.fre", "fresh.pdf"}));
}

TEST_F(WriteThroughTest, AFailingStepKeepsTheOldFileAndLeavesNothingBehind) {
    for (const FileWriteStep step : {FileWriteStep::WriteAside, FileWriteStep::PutInPlace}) {
        SCOPED_TRACE(static_cast<int>(step));
        asides.clear();
        SetFileWriteFault([&](FileWriteStep asked, const QString& path) {
            return asked == step && path == path_;
        });
        EXPECT_FALSE(WriteFileThrough(path_, Fill("new")));
        // Nothing is written aside when that step fails.
        EXPECT_EQ(asides.size(), step == FileWriteStep::WriteAside ? 0 : 1);
        EXPECT_EQ(Whole(path_), content_);
        EXPECT_EQ(FilesIn(dir_), QStringList{"data.fre"});
    }
}

TEST_F(WriteThroughTest, AFileReachedThroughALinkIsReplacedWhereItIs) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("store"));
    const QString stored = dir_.filePath("store/report.pdf");
    ASSERT_TRUE(WriteWholeFile(stored, "old"));
    const QString link = dir_.filePath("report.pdf");
    ASSERT_TRUE(MakeLink(stored, link));
    ASSERT_TRUE(WriteFileThrough(link, Fill("new")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Whole(stored), QByteArray("new"));
    ASSERT_EQ(asides.size(), 1);
    EXPECT_EQ(QFileInfo(asides[0]).absolutePath(), QFileInfo(stored).absolutePath());
}

TEST_F(WriteThroughTest, OddFilesAreRefusedBeforeAnythingIsWritten) {
    for (const test::OddFileCase& odd : test::kOddFiles) {
        if (odd.kind == test::OddFile::Missing || odd.kind == test::OddFile::HugeSparseFile)
            continue;  // a plain file, or none: written
        SCOPED_TRACE(odd.name);
        asides.clear();
        const QString path = dir_.filePath(QStringLiteral("odd.pdf"));
        test::MadeOddFile file(path, odd.kind);
        ASSERT_TRUE(file.Made());
        EXPECT_FALSE(WriteFileThrough(path, Fill("new")));
        EXPECT_TRUE(asides.isEmpty());
        EXPECT_FALSE(file.Opened());
        EXPECT_TRUE(file.Unchanged());
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

// A write without new content removes a plain file (where a link leads, the file there); a pipe
// or a folder under the name fails the write, untouched.
TEST_F(BinaryFileTest, AWriteWithoutContentRemovesPlainFilesOnly) {
    test::WatchedFifo fifo(dir_.filePath("pipe.ted"));
    ASSERT_TRUE(fifo.Made());
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.ted"));
    ASSERT_TRUE(WriteWholeFile(dir_.filePath("target.ted"), "bytes"));
    ASSERT_TRUE(MakeLink(dir_.filePath("target.ted"), dir_.filePath("link.ted")));
    const auto remove = [this](const char* name) {
        return WriteFilesTogether({{dir_.filePath(name), std::nullopt}});
    };
    EXPECT_TRUE(remove("data.fre"));
    EXPECT_TRUE(remove("missing.ted"));
    EXPECT_TRUE(remove("link.ted"));
    EXPECT_FALSE(remove("pipe.ted"));
    EXPECT_FALSE(remove("folder.ted"));
    EXPECT_FALSE(fifo.Opened());
    EXPECT_EQ(FilesIn(dir_), QStringList({"folder.ted", "link.ted", "pipe.ted"}));
}

TEST(FileNameTest, ANameWithBytesThatAreNotUtf8IsNotExact) {
    struct Case {
        const char* name;
        QString path;
        bool exact;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("/tmp/radio.dat"), true},
        {"Chinese in UTF-8", QStringLiteral("/tmp/中文/电台.dat"), true},
        {"GBK file name", QFile::decodeName("/tmp/" + test::kGbkName + ".dat"), false},
        {"GBK folder name", QFile::decodeName("/tmp/" + test::kGbkName + "/radio.dat"), false},
        {"a lone byte", QFile::decodeName("/tmp/a\xb0.dat"), false},
        {"U+FFFD itself", QStringLiteral("/tmp/a\uFFFD.dat"), false},
        {"half a character pair", QStringLiteral("/tmp/a") + QChar(0xD83D) + ".dat", false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsExactFileName(c.path), c.exact);
    }
}

// A file whose name holds bytes that are not UTF-8, chosen through such a name, is never
// written to: no writer touches it, and none makes a second file under the name as decoded.
TEST(FileNameTest, NoWriterTakesANameThatIsNotExact) {
    QTemporaryDir dir;
    const test::RawNamesCleanup cleanup(dir.path());
    ASSERT_TRUE(test::MakeRawFile(dir.path(), test::kGbkName + ".dat", "original"));
    ASSERT_TRUE(test::MakeRawFolder(dir.path(), test::kGbkName));
    const QString file = test::QtName(dir.path(), test::kGbkName + ".dat");
    const QString inFolder = test::QtName(dir.path(), test::kGbkName + "/radio.dat");
    const QList<QByteArray> before = test::RawTree(dir.path());

    bool filled = false;
    const auto fill = [&filled](const QString&) { return filled = true; };
    for (const QString& path : {file, inFolder}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(WriteWholeFile(path, "new"));
        EXPECT_FALSE(WriteFilesTogether({{dir.filePath("other.dat"), "new"}, {path, "new"}}));
        EXPECT_FALSE(WriteFileStart(path, "new", kRecordFileLimit));
        EXPECT_FALSE(WriteFileThrough(path, fill));
        EXPECT_FALSE(WriteFilesTogether({{path, std::nullopt}}));
    }
    EXPECT_FALSE(filled);
    EXPECT_EQ(test::RawTree(dir.path()), before);
    EXPECT_EQ(test::ReadRawFile(dir.path(), test::kGbkName + ".dat"), QByteArray("original"));
}

// Reading goes through the name as the system is given it: a name that really holds U+FFFD
// is read; one whose bytes were lost in decoding reaches no file.
TEST(FileNameTest, ReadingThroughANameThatIsNotExactFindsWhatItNames) {
    QTemporaryDir dir;
    const test::RawNamesCleanup cleanup(dir.path());
    ASSERT_TRUE(test::MakeRawFile(dir.path(), "a\xb0.dat", "lost"));
    ASSERT_TRUE(test::MakeRawFile(dir.path(), "b\xef\xbf\xbd.dat", "found"));
    EXPECT_EQ(ReadWholeFile(test::QtName(dir.path(), "a\xb0.dat"), 100), std::nullopt);
    EXPECT_EQ(ReadWholeFile(test::QtName(dir.path(), "b\xef\xbf\xbd.dat"), 100),
              QByteArray("found"));
}

TEST_F(BinaryFileTest, NamesThatLeadToOneFileAreTheSame) {
    QDir dir(dir_.path());
    ASSERT_TRUE(dir.mkdir("real"));
    ASSERT_TRUE(MakeLink(dir_.filePath("real"), dir_.filePath("linked")));
    ASSERT_TRUE(WriteWholeFile(dir_.filePath("real/a.dat"), "a"));
    ASSERT_TRUE(MakeLink(dir_.filePath("real/a.dat"), dir_.filePath("real/a.fre")));
    ASSERT_TRUE(MakeLink("a.fre", dir_.filePath("real/b.fre")));  // relative, two links deep
    ASSERT_EQ(::link(QFile::encodeName(dir_.filePath("real/a.dat")).constData(),
                     QFile::encodeName(dir_.filePath("hard.dat")).constData()),
              0);
    // A link to a name that does not exist yet: a write through it lands on that name.
    ASSERT_TRUE(MakeLink(dir_.filePath("real/new.dat"), dir_.filePath("real/new.fre")));

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"real/a.dat", "real/a.dat", true},         {"real/a.dat", "real/a.fre", true},
        {"real/b.fre", "real/a.dat", true},         {"linked/a.dat", "real/a.dat", true},
        {"real/../real/a.dat", "real/a.dat", true}, {"hard.dat", "real/a.dat", true},
        {"real/new.fre", "real/new.dat", true},     {"real/new.fre", "linked/new.dat", true},
        {"data.fre", "real/a.dat", false},          {"real/x.dat", "real/x.fre", false},
        {"real/new.dat", "real/a.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(SameFile(dir_.filePath(c.a), dir_.filePath(c.b)), c.same);
        EXPECT_EQ(SameFile(dir_.filePath(c.b), dir_.filePath(c.a)), c.same);
    }
    // Such names are never written together: nothing is written at all.
    EXPECT_FALSE(WriteFilesTogether(
        {{dir_.filePath("real/new.dat"), "data"}, {dir_.filePath("real/new.fre"), "channels"}}));
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("real/new.dat")));
    EXPECT_FALSE(WriteFilesTogether(
        {{dir_.filePath("real/a.dat"), "data"}, {dir_.filePath("real/a.fre"), "channels"}}));
    EXPECT_EQ(Whole(dir_.filePath("real/a.dat")), QByteArray("a"));
}

class WriteTogetherTest : public BinaryFileTest {
protected:
    void TearDown() override { SetFileWriteFault({}); }

    QString first_ = dir_.filePath("pair.dat");
    QString second_ = dir_.filePath("pair.fre");
};

TEST_F(WriteTogetherTest, BothFilesArePutInPlaceAndNothingElseStays) {
    ASSERT_TRUE(WriteFilesTogether({{first_, "one"}, {second_, "two"}}));
    EXPECT_EQ(Whole(first_), QByteArray("one"));
    EXPECT_EQ(Whole(second_), QByteArray("two"));
    ASSERT_TRUE(WriteFilesTogether({{first_, "three"}, {second_, ""}}));
    EXPECT_EQ(Whole(first_), QByteArray("three"));
    EXPECT_EQ(Whole(second_), QByteArray());
    EXPECT_EQ(FilesIn(dir_), QStringList({"data.fre", "pair.dat", "pair.fre"}));
}

// A step that fails anywhere leaves every file as it was before: the earlier ones get their
// previous content back, files that did not exist are gone again, no temporary file stays.
TEST_F(WriteTogetherTest, AFailureAtAnyStepLeavesTheFilesAsTheyWere) {
    struct Fault {
        FileWriteStep step;
        int file;  // 0 the first file, 1 the second
    };
    const Fault faults[] = {
        {FileWriteStep::WriteAside, 0},   {FileWriteStep::WriteAside, 1},
        {FileWriteStep::KeepPrevious, 0}, {FileWriteStep::KeepPrevious, 1},
        {FileWriteStep::PutInPlace, 0},   {FileWriteStep::PutInPlace, 1},
    };
    for (const bool hardLinks : {true, false}) {
        for (const bool existed : {true, false}) {
            for (const Fault& fault : faults) {
                SCOPED_TRACE(QStringLiteral("step %1 of file %2, %3, %4")
                                 .arg(static_cast<int>(fault.step))
                                 .arg(fault.file)
                                 .arg(existed ? "over a pair" : "new pair")
                                 .arg(hardLinks ? "hard links" : "no hard links")
                                 .toStdString());
                // The previous content is kept only of a file that was there before.
                if (fault.step == FileWriteStep::KeepPrevious && !existed) continue;
                QFile::remove(first_);
                QFile::remove(second_);
                SetFileWriteFault({});
                if (existed) {
                    ASSERT_TRUE(WriteFilesTogether({{first_, "old one"}, {second_, "old 2"}}));
                }
                const QStringList before = FilesIn(dir_);

                int asked = 0;
                SetFileWriteFault([&](FileWriteStep step, const QString& path) {
                    if (step == FileWriteStep::LinkPrevious) return !hardLinks;
                    const bool fails =
                        step == fault.step && path == (fault.file == 0 ? first_ : second_);
                    asked += fails ? 1 : 0;
                    return fails;
                });
                EXPECT_FALSE(WriteFilesTogether({{first_, "new one"}, {second_, "new two"}}));
                EXPECT_EQ(asked, 1);
                if (existed) {
                    EXPECT_EQ(Whole(first_), QByteArray("old one"));
                    EXPECT_EQ(Whole(second_), QByteArray("old 2"));
                }
                EXPECT_EQ(FilesIn(dir_), before);
            }
        }
    }
}

// Files reached through links are written where the links lead, when they all lead into one
// folder: the record of the write lies there, and a failing write puts the files back there. A
// write whose files would land in two folders is not made at all: no one record could see
// both through.
TEST_F(WriteTogetherTest, FilesReachedThroughLinksAreWrittenWhereTheyLeadIfAllInOneFolder) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("store"));
    const QString storedFirst = dir_.filePath("store/real.dat");
    const QString storedSecond = dir_.filePath("store/real.fre");
    ASSERT_TRUE(WriteFilesTogether({{storedFirst, "old"}, {storedSecond, "old 2"}}));
    ASSERT_TRUE(MakeLink(storedFirst, first_));

    EXPECT_FALSE(WriteFilesTogether({{first_, "new"}, {second_, "two"}}));
    EXPECT_EQ(Whole(storedFirst), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(second_));
    EXPECT_EQ(FilesIn(dir_), QStringList({"data.fre", "pair.dat", "store"}));

    ASSERT_TRUE(MakeLink(storedSecond, second_));
    SetFileWriteFault([&](FileWriteStep step, const QString& path) {
        return step == FileWriteStep::PutInPlace && path == second_;
    });
    EXPECT_FALSE(WriteFilesTogether({{first_, "new"}, {second_, "two"}}));
    EXPECT_TRUE(QFileInfo(first_).isSymLink());
    EXPECT_EQ(Whole(storedFirst), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.filePath("store")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"real.dat", "real.fre"}));

    SetFileWriteFault({});
    ASSERT_TRUE(WriteFilesTogether({{first_, "new"}, {second_, "two"}}));
    EXPECT_TRUE(QFileInfo(first_).isSymLink());
    EXPECT_EQ(Whole(storedFirst), QByteArray("new"));
    EXPECT_EQ(Whole(storedSecond), QByteArray("two"));
}

// Another program's save: its file written beside, then put in place.
void SaveAsAnotherProgram(const QString& path, const QByteArray& bytes) {
    const QString theirs = path + QStringLiteral(".theirs");
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(path).constData()),
              0);
}

// Another program that writes its records into the file where it is.
void RewriteInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Another program writes to the pair while this write is under way, just before this write's
// second file goes in place; that step then fails, or goes on to find the other write itself.
// Nothing is put back over what the other program wrote: the files stay as they are, and no
// previous content of this write comes back beside the other program's. (With no other
// write, the previous pair comes back: AFailureAtAnyStepLeavesTheFilesAsTheyWere.)
TEST_F(WriteTogetherTest, NothingIsPutBackOverWhatAnotherProgramWroteMeanwhile) {
    struct Case {
        const char* what;
        std::function<void()> otherWrite;
        std::optional<QByteArray> first;  // nullopt: no file
        QByteArray second;
    };
    const Case cases[] = {
        {"saves both files",
         [&] {
             SaveAsAnotherProgram(first_, "their 1");
             SaveAsAnotherProgram(second_, "their 2");
         },
         "their 1", "their 2"},
        {"saves the first file", [&] { SaveAsAnotherProgram(first_, "their 1"); }, "their 1",
         "old 2"},
        {"saves the second file", [&] { SaveAsAnotherProgram(second_, "their 2"); }, "new one",
         "their 2"},
        {"rewrites the first file where it is", [&] { RewriteInPlace(first_, "NEW ONE"); },
         "NEW ONE", "old 2"},
        {"removes the first file", [&] { QFile::remove(first_); }, std::nullopt, "old 2"},
    };
    for (const bool hardLinks : {true, false}) {
        for (const bool stepFails : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + (stepFails ? ", step fails" : ", step goes on") +
                             (hardLinks ? ", hard links" : ", no hard links"));
                SetFileWriteFault({});
                ASSERT_TRUE(WriteFilesTogether({{first_, "old one"}, {second_, "old 2"}}));
                SetFileWriteFault([&](FileWriteStep step, const QString& path) {
                    if (step == FileWriteStep::LinkPrevious) return !hardLinks;
                    if (step != FileWriteStep::PutInPlace || path != second_) return false;
                    c.otherWrite();
                    return stepFails;
                });
                EXPECT_FALSE(WriteFilesTogether({{first_, "new one"}, {second_, "new two"}}));
                SetFileWriteFault({});
                EXPECT_EQ(Whole(first_), c.first);
                EXPECT_EQ(Whole(second_), c.second);
                QStringList left{"data.fre", "pair.fre"};
                if (c.first) left.insert(1, "pair.dat");
                EXPECT_EQ(FilesIn(dir_), left);
            }
        }
    }
}

// Where the file system has no hard links, the previous content is kept as a copy; either way
// a failed write puts it back as it was, with its permissions and modification time.
TEST_F(WriteTogetherTest, ThePreviousContentComesBackWithItsPermissionsAndTime) {
    const QByteArray first = QFile::encodeName(first_);
    for (const bool hardLinks : {true, false}) {
        SCOPED_TRACE(hardLinks ? "hard links" : "no hard links");
        SetFileWriteFault({});
        ASSERT_TRUE(WriteFilesTogether({{first_, "old one"}, {second_, "old 2"}}));
        ASSERT_EQ(::chmod(first.constData(), 0640), 0);
        const struct timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
        ASSERT_EQ(::utimensat(AT_FDCWD, first.constData(), times, 0), 0);
        const QStringList before = FilesIn(dir_);

        SetFileWriteFault([&](FileWriteStep step, const QString& path) {
            return (step == FileWriteStep::LinkPrevious && !hardLinks) ||
                   (step == FileWriteStep::PutInPlace && path == second_);
        });
        EXPECT_FALSE(WriteFilesTogether({{first_, "new one"}, {second_, "new two"}}));
        SetFileWriteFault({});
        EXPECT_EQ(Whole(first_), QByteArray("old one"));
        struct stat st {};
        ASSERT_EQ(::stat(first.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
        EXPECT_EQ(st.st_mtim.tv_nsec, 500);
        EXPECT_EQ(FilesIn(dir_), before);
    }
}

// Runs `write` on a thread of its own: its result, or nullopt when it has not returned within
// 20 s. A write that waits in open() on the pipe that `pipe` leads to is then let go, by
// opening the pipe from here.
std::optional<bool> WithinTimeLimit(const std::function<bool()>& write, const QString& pipe) {
    using namespace std::chrono_literals;
    std::future<bool> done = std::async(std::launch::async, write);
    if (done.wait_for(20s) == std::future_status::ready) return done.get();
    const QByteArray name = QFile::encodeName(pipe);
    while (done.wait_for(50ms) != std::future_status::ready) {
        for (const int mode : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK}) {
            const int fd = ::open(name.constData(), mode);
            if (fd >= 0) ::close(fd);
        }
    }
    done.get();
    return std::nullopt;
}

// The first file is swapped, while the pair is written, for a named pipe or for a link to a
// pipe in another folder, at each moment of the write, on a file system with hard links and on
// one without (where the previous content is copied). The write fails without waiting: what
// was put there is neither opened (opening a pipe to read it waits for a writer, for ever) nor
// followed, nothing is written in the other folder, and the second file keeps its content.
TEST_F(WriteTogetherTest, AFileSwappedForAPipeDuringTheWriteFailsItWithoutWaiting) {
    struct Moment {
        const char* what;
        FileWriteStep step;
        int file;  // asked for the first file or the second
    };
    const Moment moments[] = {
        {"before its previous content is kept", FileWriteStep::KeepPrevious, 0},
        {"as its previous content is linked or copied", FileWriteStep::LinkPrevious, 0},
        {"before it goes in place", FileWriteStep::PutInPlace, 0},
        {"after it went in place", FileWriteStep::PutInPlace, 1},
    };
    const QByteArray first = QFile::encodeName(first_);
    for (const bool hardLinks : {true, false}) {
        for (const bool throughLink : {false, true}) {
            for (const Moment& moment : moments) {
                SCOPED_TRACE(std::string(throughLink ? "a link to a pipe " : "a pipe ") +
                             moment.what + (hardLinks ? ", hard links" : ", no hard links"));
                QTemporaryDir elsewhere;
                const QString pipe = elsewhere.filePath("pipe");
                ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
                SetFileWriteFault({});
                ::unlink(first.constData());
                ASSERT_TRUE(WriteFilesTogether({{first_, "old one"}, {second_, "old 2"}}));

                SetFileWriteFault([&](FileWriteStep step, const QString& path) {
                    if (step == moment.step && path == (moment.file == 0 ? first_ : second_)) {
                        ::unlink(first.constData());
                        if (throughLink) {
                            MakeLink(pipe, first_);
                        } else {
                            ::mkfifo(first.constData(), 0600);
                        }
                    }
                    return step == FileWriteStep::LinkPrevious && !hardLinks;
                });
                const std::optional<bool> written = WithinTimeLimit(
                    [&] {
                        return WriteFilesTogether({{first_, "new one"}, {second_, "new two"}});
                    },
                    first_);
                SetFileWriteFault({});
                ASSERT_TRUE(written.has_value()) << "the write waited on the pipe";
                EXPECT_FALSE(*written);

                struct stat st {};
                ASSERT_EQ(::lstat(first.constData(), &st), 0);
                EXPECT_TRUE(throughLink ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
                EXPECT_EQ(Whole(second_), QByteArray("old 2"));
                EXPECT_EQ(FilesIn(dir_), QStringList({"data.fre", "pair.dat", "pair.fre"}));
                EXPECT_EQ(FilesIn(elsewhere), QStringList{"pipe"});
                ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
            }
        }
    }
}

// ---- Writes that stop midway ------------------------------------------------------------

class StoppedWriteTest : public WriteTogetherTest {
protected:
    using Pair = std::pair<std::optional<QByteArray>, std::optional<QByteArray>>;

    // The pair, read together.
    Pair ReadPair() {
        Pair pair;
        EXPECT_TRUE(ReadFilesTogether({first_, second_}, [&] {
            pair = {Whole(first_), Whole(second_)};
        }));
        return pair;
    }

    // The old pair; with `linked_`, both its files are reached through links into a folder of
    // their own, "store".
    void WriteOld() {
        SetFileWriteFault({});
        for (const QString& name : FilesIn(dir_)) {
            if (name != "data.fre") QFile::remove(dir_.filePath(name));
        }
        QDir(dir_.filePath("store")).removeRecursively();
        if (linked_) {
            ASSERT_TRUE(QDir(dir_.path()).mkdir("store"));
            ASSERT_TRUE(MakeLink(dir_.filePath("store/pair.dat"), first_));
            ASSERT_TRUE(MakeLink(dir_.filePath("store/pair.fre"), second_));
        }
        ASSERT_TRUE(WriteFilesTogether({{first_, "old one"}, {second_, "old 2"}}));
    }

    // Everything in the folder, and in "store".
    QStringList Everything() const {
        QStringList all = FilesIn(dir_);
        for (const QString& name : QDir(dir_.filePath("store"))
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot)) {
            all.append("store/" + name);
        }
        return all;
    }
    QStringList PairOnly() const {
        return linked_ ? QStringList{"data.fre", "pair.dat",       "pair.fre",
                                     "store",    "store/pair.dat", "store/pair.fre"}
                       : pairOnly_;
    }

    bool linked_ = false;

    void WriteNew() { WriteFilesTogether({{first_, "new one"}, {second_, "new two"}}); }

    const Pair old_{QByteArray("old one"), QByteArray("old 2")};
    const Pair new_{QByteArray("new one"), QByteArray("new two")};
    const QStringList pairOnly_{"data.fre", "pair.dat", "pair.fre"};
};

// The program dies at each step of writing the pair. The next read of the pair together finds
// the old pair or the new one and nothing else beside it; or the next write, without a read
// first, leaves its own pair and nothing else.
TEST_F(StoppedWriteTest, AWriteKilledAtAnyStepIsSettledByTheNextReadOrWriteOfItsFiles) {
    for (const bool linked : {false, true}) {
        for (const bool hardLinks : {true, false}) {
            for (const bool readFirst : {true, false}) {
                SCOPED_TRACE(std::string(readFirst ? "read next" : "written next") +
                             (hardLinks ? ", hard links" : ", no hard links") +
                             (linked ? ", the files in another folder" : ""));
                linked_ = linked;
                const auto check = [&](int) {
                    if (readFirst) {
                        const Pair pair = ReadPair();
                        EXPECT_TRUE(pair == old_ || pair == new_);
                    } else {
                        ASSERT_TRUE(WriteFilesTogether({{first_, "third"}, {second_, "3"}}));
                        EXPECT_EQ(ReadPair(), Pair(QByteArray("third"), QByteArray("3")));
                    }
                    EXPECT_EQ(Everything(), PairOnly());
                };
                const int steps = test::KillAtEveryStep([&] { WriteOld(); }, [&] { WriteNew(); },
                                                        check, !hardLinks);
                EXPECT_GT(steps, 5);
            }
        }
    }
}

// A file whose write died at any step is removed with everything that write left beside it.
TEST_F(StoppedWriteTest, AFileRemovedAfterAWriteOfItDiedTakesWhatTheWriteLeft) {
    const QString file = dir_.filePath("radio.ted");
    const auto check = [&](int) {
        EXPECT_TRUE(WriteFilesTogether({{file, std::nullopt}}));
        EXPECT_EQ(FilesIn(dir_), QStringList{"data.fre"});
    };
    const int steps = test::KillAtEveryStep([&] { ASSERT_TRUE(WriteWholeFile(file, "old")); },
                                            [&] { WriteWholeFile(file, "new"); }, check);
    EXPECT_GT(steps, 3);
}

// Another program's write of the pair, held at each of its steps, while this program reads
// and writes: a read of one of the pair's files takes nothing of it away, and a write of
// another file in the folder leaves its files alone. Let go, that write ends, and leaves the
// new pair and nothing else.
TEST_F(StoppedWriteTest, AWriteUnderWayInAnotherProgramIsLeftAlone) {
    const QString other = dir_.filePath("other.cb");
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        WriteOld();
        QFile::remove(other);
        const test::StoppedWrite end = test::RunWriteHeldAt(
            step, [&] { WriteNew(); },
            [&] {
                const QStringList underWay = FilesIn(dir_);
                const std::optional<QByteArray> first = Whole(first_);
                EXPECT_TRUE(first == old_.first || first == new_.first);
                EXPECT_TRUE(WriteWholeFile(other, "another file"));
                EXPECT_EQ(Whole(other), QByteArray("another file"));
                QStringList expected = underWay;
                expected.append("other.cb");
                expected.sort();
                EXPECT_EQ(FilesIn(dir_), expected);
            });
        ASSERT_NE(end, test::StoppedWrite::Failed);
        if (end == test::StoppedWrite::WriteEnded) break;
        EXPECT_EQ(ReadPair(), new_);
        EXPECT_EQ(FilesIn(dir_), QStringList({"data.fre", "other.cb", "pair.dat", "pair.fre"}));
    }
}

// Another program writes the pair while it is read together: the read is made again, and
// gives the pair as that program left it.
TEST_F(StoppedWriteTest, AReadTogetherIsMadeAgainWhenThePairIsWrittenMeanwhile) {
    WriteOld();
    int reads = 0;
    Pair pair;
    EXPECT_TRUE(ReadFilesTogether({first_, second_}, [&] {
        pair = {Whole(first_), Whole(second_)};
        if (++reads == 1) WriteNew();
    }));
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(pair, new_);
}

// What a write could not remove, or could not put back, stays for the next open or write of
// the same files: there it is finished or undone and removed. A file of them read alone
// before is read as it stands (it is whole by itself), and nothing beside it is touched.
TEST_F(StoppedWriteTest, WhatAFailedWriteLeftIsSettledAtTheNextOpen) {
    struct Case {
        const char* what;
        std::vector<std::pair<FileWriteStep, int>> faults;  // the step, of the first or second
        bool written;
        Pair after;
    };
    const Case cases[] = {
        {"its record and kept file not removed", {{FileWriteStep::EndJournal, 0}}, true, new_},
        {"the first file not put back after the second failed",
         {{FileWriteStep::PutInPlace, 1}, {FileWriteStep::PutBack, 0}},
         false,
         old_},
    };
    for (const Case& c : cases) {
        for (const bool oneReadFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (oneReadFirst ? ", one file read first" : ""));
            WriteOld();
            SetFileWriteFault([&](FileWriteStep step, const QString& path) {
                return std::any_of(c.faults.begin(), c.faults.end(), [&](const auto& fault) {
                    return fault.first == step && path == (fault.second == 0 ? first_ : second_);
                });
            });
            EXPECT_EQ(WriteFilesTogether({{first_, "new one"}, {second_, "new two"}}), c.written);
            SetFileWriteFault({});
            const QStringList left = FilesIn(dir_);
            EXPECT_GT(left.size(), pairOnly_.size());
            if (oneReadFirst) {
                const std::optional<QByteArray> first = Whole(first_);
                EXPECT_TRUE(first == old_.first || first == new_.first);
                EXPECT_EQ(FilesIn(dir_), left);
            }
            EXPECT_EQ(ReadPair(), c.after);
            EXPECT_EQ(FilesIn(dir_), pairOnly_);
        }
    }
}

}  // namespace
}  // namespace meridant

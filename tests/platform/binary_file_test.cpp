#include "platform/binary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>

#include "file_size_limit.h"
#include "support/watched_fifo.h"

namespace meridant {
namespace {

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
    EXPECT_EQ(ReadWholeFile(path_), content_);
    EXPECT_EQ(ReadWholeFile(dir_.filePath("missing")), std::nullopt);

    ASSERT_TRUE(WriteWholeFile(path_, "short"));  // a shorter content replaces all of it
    EXPECT_EQ(ReadWholeFile(path_), QByteArray("short"));
    ASSERT_TRUE(WriteWholeFile(path_, QByteArray()));
    EXPECT_EQ(ReadWholeFile(path_), QByteArray());

    EXPECT_FALSE(WriteWholeFile(dir_.filePath("nofolder/x.dat"), "x"));
    EXPECT_FALSE(WriteWholeFile(dir_.path(), "x"));
}

TEST_F(BinaryFileTest, AFailedWriteKeepsTheOldFile) {
    {
        FileSizeLimit limit(100);
        EXPECT_FALSE(WriteWholeFile(path_, QByteArray(11886, 'x')));
    }
    EXPECT_EQ(ReadWholeFile(path_), content_);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{"data.fre"});
}

QStringList FilesIn(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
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
        EXPECT_EQ(ReadWholeFile(dir_.filePath(name)), std::nullopt);
    }
    EXPECT_EQ(ReadRecord(dir_.filePath("zero.fre"), 109), std::nullopt);
    EXPECT_FALSE(fifo.Opened());
    // A link to a plain file is a plain file.
    EXPECT_EQ(ReadRecord(dir_.filePath("to-data.fre"), 109, 2), content_.mid(109, 109));
    EXPECT_EQ(ReadWholeFile(dir_.filePath("to-data.fre")), content_);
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
    EXPECT_EQ(ReadWholeFile(path_), content_);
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
    EXPECT_EQ(ReadWholeFile(dir_.filePath("real/a.dat")), QByteArray("a"));
}

class WriteTogetherTest : public BinaryFileTest {
protected:
    void TearDown() override { SetFileWriteFault({}); }

    QString first_ = dir_.filePath("pair.dat");
    QString second_ = dir_.filePath("pair.fre");
};

TEST_F(WriteTogetherTest, BothFilesArePutInPlaceAndNothingElseStays) {
    ASSERT_TRUE(WriteFilesTogether({{first_, "one"}, {second_, "two"}}));
    EXPECT_EQ(ReadWholeFile(first_), QByteArray("one"));
    EXPECT_EQ(ReadWholeFile(second_), QByteArray("two"));
    ASSERT_TRUE(WriteFilesTogether({{first_, "three"}, {second_, ""}}));
    EXPECT_EQ(ReadWholeFile(first_), QByteArray("three"));
    EXPECT_EQ(ReadWholeFile(second_), QByteArray());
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
        {FileWriteStep::KeepPrevious, 0}, {FileWriteStep::PutInPlace, 0},
        {FileWriteStep::PutInPlace, 1},
    };
    for (const bool existed : {true, false}) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(QStringLiteral("step %1 of file %2, %3")
                             .arg(static_cast<int>(fault.step))
                             .arg(fault.file)
                             .arg(existed ? "over a pair" : "new pair")
                             .toStdString());
            // The previous content is kept only of a first file that was there before.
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
                const bool fails =
                    step == fault.step && path == (fault.file == 0 ? first_ : second_);
                asked += fails ? 1 : 0;
                return fails;
            });
            EXPECT_FALSE(WriteFilesTogether({{first_, "new one"}, {second_, "new two"}}));
            EXPECT_EQ(asked, 1);
            if (existed) {
                EXPECT_EQ(ReadWholeFile(first_), QByteArray("old one"));
                EXPECT_EQ(ReadWholeFile(second_), QByteArray("old 2"));
            }
            EXPECT_EQ(FilesIn(dir_), before);
        }
    }
}

TEST_F(WriteTogetherTest, AFileReachedThroughALinkIsWrittenAndPutBackThere) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("store"));
    const QString stored = dir_.filePath("store/real.dat");
    ASSERT_TRUE(WriteWholeFile(stored, "old"));
    ASSERT_TRUE(MakeLink(stored, first_));

    SetFileWriteFault([&](FileWriteStep step, const QString& path) {
        return step == FileWriteStep::PutInPlace && path == second_;
    });
    EXPECT_FALSE(WriteFilesTogether({{first_, "new"}, {second_, "two"}}));
    EXPECT_TRUE(QFileInfo(first_).isSymLink());
    EXPECT_EQ(ReadWholeFile(stored), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.filePath("store")).entryList(QDir::Files), QStringList{"real.dat"});

    SetFileWriteFault({});
    ASSERT_TRUE(WriteFilesTogether({{first_, "new"}, {second_, "two"}}));
    EXPECT_TRUE(QFileInfo(first_).isSymLink());
    EXPECT_EQ(ReadWholeFile(stored), QByteArray("new"));
}

}  // namespace
}  // namespace meridant

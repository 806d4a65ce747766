#include "platform/binary_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <limits>

#include "file_size_limit.h"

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

}  // namespace
}  // namespace meridant

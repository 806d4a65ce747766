#include "channels/batch_items.h"

#include <gtest/gtest.h>

#include <QDir>

#include "support/temp_program_folder.h"

namespace meridant {
namespace {

QByteArray Defaults() {
    QByteArray bytes(kBatchItemCount, '\1');
    bytes[kBatchCompanderItem] = 0;
    return bytes;
}

QByteArray Flags() {
    return QByteArray(reinterpret_cast<const char*>(BatchFunFlags.data()), kBatchItemCount);
}

class BatchItemsTest : public ::testing::Test {
protected:
    void SetUp() override { BatchFunFlags.fill(0); }
    QByteArray File() const {
        return folder.ReadFile(QStringLiteral("BatchFun.ini")).value_or(QByteArray("none"));
    }
    TempProgramFolder folder;
};

TEST_F(BatchItemsTest, AMissingFileIsCreatedWithEveryItemButTheCompander) {
    LoadBatchFunFile();
    EXPECT_EQ(Flags(), Defaults());
    EXPECT_EQ(File(), Defaults());
}

TEST_F(BatchItemsTest, TheFileIsReadAsItStandsButTheCompanderIsNeverOffered) {
    QByteArray stored(kBatchItemCount, '\0');
    stored[2] = 2;  // any non-zero byte offers its item
    stored[kBatchCompanderItem] = 1;
    stored[19] = 1;
    const QByteArray longer = stored + QByteArray("tail");
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("BatchFun.ini"), longer));

    LoadBatchFunFile();
    QByteArray expected = stored;
    expected[kBatchCompanderItem] = 0;
    EXPECT_EQ(Flags(), expected);
    EXPECT_EQ(File(), longer);  // reading writes nothing

    // Writing replaces the record and keeps what follows it.
    BatchFunFlags[4] = 1;
    ASSERT_TRUE(WriteBatchFunFile());
    expected[4] = 1;
    EXPECT_EQ(File(), expected + QByteArray("tail"));
}

TEST_F(BatchItemsTest, AShortFileGivesItsBytesAndTheDefaultsForTheRest) {
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("BatchFun.ini"), QByteArray(5, '\0')));
    LoadBatchFunFile();
    QByteArray expected = Defaults();
    expected.replace(0, 5, QByteArray(5, '\0'));
    EXPECT_EQ(Flags(), expected);
}

TEST_F(BatchItemsTest, AFileThatCannotBeCreatedLeavesTheDefaultsSilently) {
    ASSERT_TRUE(QDir(folder.Path()).mkdir(QStringLiteral("BatchFun.ini")));
    LoadBatchFunFile();
    EXPECT_EQ(Flags(), Defaults());
    EXPECT_FALSE(WriteBatchFunFile());
}

}  // namespace
}  // namespace meridant

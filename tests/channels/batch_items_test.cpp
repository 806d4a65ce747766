/*
 * Checks how the batch item flags pass between the global BatchFunFlags and BatchFun.ini, and how
 * tone and integer texts are parsed. Each fixture test works in a temporary program folder, sets
 * up the file where it needs one, calls LoadBatchFunFile and compares the global with the expected
 * bytes; some then write back and look at the file. The flags outlive a test, so they are reset
 * before each one. The parser tests need no item file and run through tables of inputs and
 * results.
 */
#include "channels/batch_items.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "model/language.h"
#include "support/odd_files.h"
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
    // Zero differs from the default of 1, so a load that left the flags alone would fail the
    // comparisons with Defaults().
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
    // The record written comes from memory, so the compander byte that was 1 in the file becomes 0
    // here.
    ASSERT_TRUE(WriteBatchFunFile());
    expected[4] = 1;
    EXPECT_EQ(File(), expected + QByteArray("tail"));
}

TEST_F(BatchItemsTest, AShortFileGivesItsBytesAndTheDefaultsForTheRest) {
    // Zero bytes differ from the default of 1, which shows where the file's five bytes end and the
    // defaults begin.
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

// An item file that is a pipe, a device, a folder or a huge file is dealt with at once: a huge
// file gives its first record (all zero here) without the rest being read; the others give
// the defaults. None of them is written.
TEST_F(BatchItemsTest, AnOddItemFileIsReadNoFurtherThanItsRecordAndNotWritten) {
    for (const test::OddFileCase& odd : test::kOddFiles) {
        if (odd.kind == test::OddFile::Missing) continue;
        SCOPED_TRACE(odd.name);
        const QString path = BatchFunFileName();
        {
            test::MadeOddFile file(path, odd.kind);
            ASSERT_TRUE(file.Made());
            // 7 is neither a default nor a stored value, so flags left over from before the load
            // would show.
            BatchFunFlags.fill(7);
            LoadBatchFunFile();
            EXPECT_EQ(Flags(), odd.kind == test::OddFile::HugeSparseFile
                                   ? QByteArray(kBatchItemCount, '\0')
                                   : Defaults());
            StoreBatchFunFlag(3, 0);
            EXPECT_FALSE(WriteBatchFunFile());
            EXPECT_FALSE(file.Opened());
            EXPECT_TRUE(file.Unchanged());
        }
        // The next kind needs the same path free: the first call clears a folder, the second
        // removes a plain entry.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

TEST(BatchParsersTest, ToneTextsGiveTypeAndTheFieldsTheTypeNeeds) {
    TempProgramFolder folder(true);
    // LangText is looked up while the table below is built, so the language has to be set first.
    SetLanguage(1);
    struct Case {
        QString text;
        int position;
        int type;
        int ctcss;
        int dcs;
        int inverted;
    };
    // Fields not named by the result keep their values (7, 300, 1 to start with).
    const Case cases[] = {
        {LangText(4070), 0, 0, 7, 300, 1},
        {"67.0", 2, 1, 1, 300, 1},
        {LangText(4030), 52, 1, 51, 300, 1},
        {"D023N", 72, 2, 7, 19, 0},
        {"D023I", 584, 2, 7, 19, 1},
        {"D777N", 564, 2, 7, 511, 0},
        {"DX23N", 60, 0, 7, 300, 1},
        {"D02AN", 60, 0, 7, 300, 1},
        {"D023X", 60, 0, 7, 300, 1},
        {"E023N", 60, 0, 7, 300, 1},
        {"D023", 60, 0, 7, 300, 1},
        {"62.5", 0, 0, 7, 300, 1},  // the first position is no tone whatever its text
    };
    for (const Case& c : cases) {
        int16_t type = 5;
        int16_t ctcss = 7;
        int16_t dcs = 300;
        int16_t inverted = 1;
        ParseToneText(c.text, c.position, type, ctcss, dcs, inverted);
        EXPECT_EQ(type, c.type) << c.text.toStdString();
        EXPECT_EQ(ctcss, c.ctcss) << c.text.toStdString();
        EXPECT_EQ(dcs, c.dcs) << c.text.toStdString();
        EXPECT_EQ(inverted, c.inverted) << c.text.toStdString();
    }
}

TEST(BatchParsersTest, IntegersAreReadOnceTheStripCharactersAreGone) {
    struct Case {
        QString text;
        int defaultValue;
        QString strip;
        int result;
    };
    // Every M is removed, so MM7 gives 7. The default is returned when nothing is left, when the
    // rest is no number, and for 99999, which is above the int16_t limit of 32767.
    const Case cases[] = {{"M16", 1, "M", 16}, {"M3", 1, "M", 3}, {"", 1, "M", 1},
                          {"M", 1, "M", 1},    {"12", 0, "", 12}, {"x", 4, "", 4},
                          {"99999", 2, "", 2}, {"MM7", 1, "M", 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIntStripped(c.text, static_cast<int16_t>(c.defaultValue), c.strip), c.result)
            << c.text.toStdString();
    }
    EXPECT_EQ(ByteIsSet(0), 0);
    EXPECT_EQ(ByteIsSet(1), 1);
    EXPECT_EQ(ByteIsSet(255), 1);
}

}  // namespace
}  // namespace meridant

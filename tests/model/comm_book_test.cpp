// Order of the communication book.
#include "model/comm_book.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/record_defaults.h"
#include "model/records.h"

namespace meridant {
namespace {

class CommBookOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurData = RadioData{};
        InitCommBookDefaults();
        // Each entry's name tells where it stood before the sort.
        for (int i = 0; i < kCommBookCount; ++i) book()[i].Name = QString::number(i);
    }
    static std::array<CommBookEntry, kCommBookCount>& book() { return CurData.CommBook; }
    static std::vector<int> FormerPositions(int count) {
        std::vector<int> positions;
        for (int k = 0; k < count; ++k) positions.push_back(book()[k].Name.Trimmed().toInt());
        return positions;
    }
    static void ExpectIndexesArePositions() {
        for (int k = 0; k < kCommBookCount; ++k) EXPECT_EQ(book()[k].Index, k);
    }
};

TEST_F(CommBookOrderTest, EmptyBookKeepsItsOrderAndIsRenumbered) {
    for (auto& e : book()) e.Index = 0;
    ASSERT_TRUE(SortCommBook());
    EXPECT_EQ(FormerPositions(4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(book()[127].Name.Trimmed(), QStringLiteral("127"));
    ExpectIndexesArePositions();
}

TEST_F(CommBookOrderTest, ExchangeSortGivesItsOwnOrderAmongEqualKeys) {
    book()[1].CallId = QStringLiteral("1") + QChar(0);
    book()[3].CallId = QStringLiteral("0") + QChar(0);
    ASSERT_TRUE(SortCommBook());
    EXPECT_EQ(FormerPositions(6), (std::vector<int>{3, 1, 2, 0, 4, 5}));
    ExpectIndexesArePositions();
}

TEST_F(CommBookOrderTest, KeysCompareAsHexadecimalNumbersWithEmptyIdsLast) {
    book()[0].CallId = QStringLiteral("12") + QChar(0);
    book()[1].CallId = QStringLiteral("129") + QChar(0);
    book()[2].CallId = "12345";
    book()[3].CallId = QStringLiteral("13") + QChar(0);
    book()[4].CallId = "     ";  // five blanks: AAAAA
    book()[6].CallId = "99999";
    ASSERT_TRUE(SortCommBook());
    EXPECT_EQ(FormerPositions(7), (std::vector<int>{2, 1, 0, 3, 6, 4, 5}));
    EXPECT_EQ(book()[0].CallId.Text(), QStringLiteral("12345"));  // IDs themselves unchanged

    const auto once = book();
    ASSERT_TRUE(SortCommBook());
    EXPECT_EQ(book(), once);
}

TEST_F(CommBookOrderTest, IndexWordsThatDoNotMatchPositionsLoseNoEntry) {
    book()[0].CallId = "5";
    book()[1].CallId = "3";
    for (auto& e : book()) e.Index = 7;  // as a foreign book file might hold them
    ASSERT_TRUE(SortCommBook());
    EXPECT_EQ(FormerPositions(3), (std::vector<int>{1, 0, 2}));
    std::vector<int> all = FormerPositions(kCommBookCount);
    std::sort(all.begin(), all.end());
    for (int i = 0; i < kCommBookCount; ++i) EXPECT_EQ(all[i], i);
    ExpectIndexesArePositions();
}

// Upper-case letters A-F are hexadecimal digits of the key, so "C" (key CBBBB) sorts after
// the empty IDs (BBBBB).
TEST_F(CommBookOrderTest, UpperCaseHexadecimalLettersMakeKeys) {
    book()[0].CallId = "C";
    book()[1].CallId = "9";
    ASSERT_TRUE(SortCommBook());
    EXPECT_EQ(FormerPositions(2), (std::vector<int>{1, 2}));
    EXPECT_EQ(book()[127].CallId.Trimmed(), QStringLiteral("C"));
}

// Only 0-9 and A-F read as hexadecimal digits: a lower-case letter makes no key either.
TEST_F(CommBookOrderTest, CallIdThatMakesNoKeyLeavesTheBookUnchanged) {
    for (const char* id : {"12#", "c", "1a", "G"}) {
        SCOPED_TRACE(id);
        SetUp();
        book()[9].CallId = id;
        book()[10].CallId = "1";
        const auto before = book();
        EXPECT_FALSE(SortCommBook());
        EXPECT_EQ(book(), before);
    }
}

}  // namespace
}  // namespace meridant

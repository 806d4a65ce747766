// The programmable keys page: which functions each key list offers, how the stored codes and
// the long-press time are shown and stored, and that Cancel writes nothing.
#include "settings/key_page.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "platform/controls.h"
#include "settings_page_fixture.h"

namespace meridant::test {
namespace {

using KeyPageTest = SettingsPageTest;

// Indexes into Combo1. These three groups and list 9, the long-press time, together cover all 17
// lists, 0 to 16, without overlap.
constexpr int kShortLists[] = {0, 2, 4, 6, 8, 12};
constexpr int kLongLists[] = {1, 3, 5, 7, 10, 13};
constexpr int kPowerOnLists[] = {11, 14, 15, 16};

// Function codes map directly to language texts: code 0 is text 2530 and code 25 is text 2555.
QString FunctionName(int code) { return LangText(2530 + code); }

// Builds the names for codes 0 to 25 in code order, without the skipped ones. Each skipped code
// moves the later names up by one: without 15 and 18, function 19 stands at index 17.
QStringList FunctionNames(std::initializer_list<int> skipped) {
    QStringList names;
    for (int code = 0; code < 26; ++code) {
        if (std::find(skipped.begin(), skipped.end(), code) == skipped.end())
            names << FunctionName(code);
    }
    return names;
}

TEST_F(KeyPageTest, CaptionsAndLists) {
    FrmKey page;
    EXPECT_EQ(page.windowTitle(), LangText(2500));
    EXPECT_EQ(page.Label1[0]->text(), LangText(2503));
    EXPECT_EQ(page.Label1[1]->text(), LangText(2502));
    EXPECT_EQ(page.Label1[9]->text(), LangText(2505));
    EXPECT_EQ(page.Label1[11]->text(), LangText(2504));
    EXPECT_EQ(page.Label1[15]->text(), "PTT " + LangText(2504));
    EXPECT_EQ(page.Label1[16]->text(), "Alarm " + LangText(2504));
    EXPECT_EQ(page.Frame1[0]->title(), "A");
    EXPECT_EQ(page.Frame6->title(), "PF2");
    EXPECT_EQ(page.Frame1[1]->title(), "PTT");
    EXPECT_TRUE(page.Combo2->isHidden());
    EXPECT_TRUE(page.Combo1[16]->isHidden());
    EXPECT_FALSE(page.Image1->pixmap().isNull());

    // The hidden Combo2 holds all 26 names, including those that no key list offers.
    EXPECT_EQ(Items(page.Combo2), FunctionNames({}));
    // Function 15 is offered on no key, function 18 on long presses only.
    for (const int j : kShortLists) EXPECT_EQ(Items(page.Combo1[j]), FunctionNames({15, 18})) << j;
    for (const int j : kLongLists) EXPECT_EQ(Items(page.Combo1[j]), FunctionNames({15})) << j;
    // The power-on lists have their own ten entries, whose texts are not consecutive. Their stored
    // value is the position in this list, 0 to 9, not a function code.
    QStringList powerOn;
    for (const int n : {2530, 2543, 2533, 2539, 2542, 2546, 2580, 2581, 2582, 2583})
        powerOn << LangText(n);
    for (const int j : kPowerOnLists) EXPECT_EQ(Items(page.Combo1[j]), powerOn) << j;
    EXPECT_EQ(Items(page.Combo1[9]), QStringList({"0.5", "1.0", "1.5", "2.0", "2.5"}));

    for (int i = 0; i < 17; ++i) {
        // An x position counts from the parent widget, so this comparison only means something
        // together with the check below that label and list share a parent.
        EXPECT_EQ(LabelEnd(page.Label1[i]), page.Combo1[i]->x() - TwipsToPx(100)) << i;
        EXPECT_EQ(page.Label1[i]->parentWidget(), page.Combo1[i]->parentWidget()) << i;
    }
}

TEST_F(KeyPageTest, DefaultsShowAndStoreUnchanged) {
    // A copy, not a reference, because OK writes to CurData.Keys and the comparison needs the
    // values from before.
    const KeyRec before = CurData.Keys;
    FrmKey page;
    for (const int j : kShortLists) EXPECT_EQ(page.Combo1[j]->currentText(), LangText(2530));
    for (const int j : kLongLists) EXPECT_EQ(page.Combo1[j]->currentText(), LangText(2530));
    for (const int j : kPowerOnLists) EXPECT_EQ(page.Combo1[j]->currentIndex(), 0);
    EXPECT_EQ(page.Combo1[9]->currentText(), "1.0");
    page.CommandOK->click();
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(ToBytes(CurData.Keys), ToBytes(before));
    EXPECT_TRUE(mainWindow->CallTexts().isEmpty());
}

TEST_F(KeyPageTest, LongPressTimeShowsTheNearestStep) {
    // The time is stored in steps of 5, one for each list entry: 0 is "0.5", 5 is "1.0", and so on
    // up to 20 for "2.5".
    struct Case {
        int16_t stored;
        const char* shown;
        int16_t storedAtOk;
    };
    // A stored value goes to the nearest multiple of 5: 7 becomes 5 and 13 becomes 15. 22 still
    // rounds to 20, but 23 rounds to 25, which has no entry, and falls back to the first one.
    // Negative values and both ends of the 16-bit range must land there too.
    for (const Case& c : {Case{0, "0.5", 0}, Case{7, "1.0", 5}, Case{13, "2.0", 15},
                          Case{22, "2.5", 20}, Case{23, "0.5", 0}, Case{-2, "0.5", 0},
                          Case{-3, "0.5", 0}, Case{-32768, "0.5", 0}, Case{32767, "0.5", 0}}) {
        CurData.Keys.LongPressTime = c.stored;
        FrmKey page;
        EXPECT_EQ(page.Combo1[9]->currentText(), c.shown) << c.stored;
        // Nothing is chosen on the page, yet OK stores the rounded value, so 13 ends as 15.
        page.CommandOK->click();
        EXPECT_EQ(CurData.Keys.LongPressTime, c.storedAtOk) << c.stored;
    }
    for (const auto& [text, stored] :
         {std::pair{"2.5", 20}, std::pair{"0.5", 0}, std::pair{"1.5", 10}}) {
        FrmKey page;
        ChooseText(page.Combo1[9], QString::fromLatin1(text));
        page.CommandOK->click();
        EXPECT_EQ(CurData.Keys.LongPressTime, stored) << text;
    }
}

TEST_F(KeyPageTest, KeysStoreTheFunctionCodeNotTheListPosition) {
    FrmKey page;
    ChooseText(page.Combo1[0], FunctionName(19));  // A short: position 17 in its list
    ChooseText(page.Combo1[1], FunctionName(19));  // A long: position 18
    // A long list leaves out only 15, so function 18 stands at index 17 and function 25 at index
    // 24.
    ChooseText(page.Combo1[10], FunctionName(18));
    ChooseText(page.Combo1[13], FunctionName(25));
    // Up to function 14 the code and the index are the same, because the first gap is at 15.
    ChooseText(page.Combo1[8], FunctionName(14));
    // For the power-on lists the index is what gets stored, and 9 is the last one.
    Choose(page.Combo1[15], 9);
    Choose(page.Combo1[11], 4);
    EXPECT_EQ(CurData.Keys.KeyAShort, 0);  // nothing before OK
    page.CommandOK->click();
    EXPECT_EQ(CurData.Keys.KeyAShort, 19);
    EXPECT_EQ(CurData.Keys.KeyALong, 19);
    EXPECT_EQ(CurData.Keys.Pf1Long, 18);
    EXPECT_EQ(CurData.Keys.Pf2Long, 25);
    EXPECT_EQ(CurData.Keys.Pf1Short, 14);
    EXPECT_EQ(CurData.Keys.PttPowerOn, 9);
    EXPECT_EQ(CurData.Keys.Pf1PowerOn, 4);
}

TEST_F(KeyPageTest, EveryWordShowsInItsOwnList) {
    KeyRec& k = CurData.Keys;
    // The twelve key functions get different codes, 1 to 12, and the four power-on fields 1 to 4,
    // so two lists tied to each other's fields would be noticed.
    k = KeyRec{5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4};
    // k refers to CurData.Keys and changes with it when OK is pressed, so the expected values need
    // a copy of their own.
    const KeyRec stored = k;
    FrmKey page;
    // Each pair is a list index and the code it must show. The record's order differs from the
    // order of the lists: its first key word belongs to list 8, and list 0 comes fifth.
    const std::pair<int, int> keyLists[] = {{8, 1}, {10, 2}, {12, 3}, {13, 4}, {0, 5},  {1, 6},
                                            {2, 7}, {3, 8},  {4, 9},  {5, 10}, {6, 11}, {7, 12}};
    for (const auto& [list, code] : keyLists)
        EXPECT_EQ(page.Combo1[list]->currentText(), FunctionName(code)) << list;
    EXPECT_EQ(page.Combo1[15]->currentIndex(), 1);
    EXPECT_EQ(page.Combo1[11]->currentIndex(), 2);
    EXPECT_EQ(page.Combo1[14]->currentIndex(), 3);
    EXPECT_EQ(page.Combo1[16]->currentIndex(), 4);
    page.CommandOK->click();
    EXPECT_EQ(CurData.Keys, stored);
}

TEST_F(KeyPageTest, OutOfRangeCodesShowTheFirstEntryAndAreRepaired) {
    // Function codes end at 25 and power-on positions at 9, so 30, -1 and 10 are all out of range.
    // The 10 tests the limit exactly, being one past the last entry.
    CurData.Keys.KeyBShort = 30;
    CurData.Keys.KeyCLong = -1;
    CurData.Keys.Pf2PowerOn = 10;
    CurData.Keys.AlarmPowerOn = 7;  // in range: passes through its hidden list
    FrmKey page;
    EXPECT_EQ(page.Combo1[2]->currentText(), LangText(2530));
    EXPECT_EQ(page.Combo1[5]->currentText(), LangText(2530));
    EXPECT_EQ(page.Combo1[14]->currentIndex(), 0);
    page.CommandOK->click();
    // The first entry shown for a bad code is also what OK stores, here 0, even if the user never
    // touched the list.
    EXPECT_EQ(CurData.Keys.KeyBShort, 0);
    EXPECT_EQ(CurData.Keys.KeyCLong, 0);
    EXPECT_EQ(CurData.Keys.Pf2PowerOn, 0);
    EXPECT_EQ(CurData.Keys.AlarmPowerOn, 7);
}

// A function that a key's list does not offer (15 on any key, 18 on a short press) is shown by
// its name and kept, unless the user picks another function for that key.
TEST_F(KeyPageTest, AFunctionTheKeyDoesNotOfferIsKept) {
    CurData.Keys.Pf1Short = 15;
    CurData.Keys.KeyBShort = 18;
    CurData.Keys.KeyDLong = 15;
    FrmKey page;
    EXPECT_EQ(page.Combo1[8]->currentText(), FunctionName(15));
    EXPECT_EQ(page.Combo1[2]->currentText(), FunctionName(18));
    EXPECT_EQ(page.Combo1[7]->currentText(), FunctionName(15));
    // The missing name is added only to the list of the key that holds it; key A still does not
    // offer function 18.
    EXPECT_EQ(page.Combo1[0]->findText(FunctionName(18)), -1);  // other keys unchanged
    // Picking a listed function replaces the kept 15, while the two keys left alone go through OK
    // with their unlisted codes.
    ChooseText(page.Combo1[7], FunctionName(3));
    page.CommandOK->click();
    EXPECT_EQ(CurData.Keys.Pf1Short, 15);
    EXPECT_EQ(CurData.Keys.KeyBShort, 18);
    EXPECT_EQ(CurData.Keys.KeyDLong, 3);
}

TEST_F(KeyPageTest, EqualFunctionNamesStillStoreTheChosenFunction) {
    // Functions 1 and 2 now have the same name. A lookup by text would stop at function 1, so both
    // showing and storing must go by code. The texts are replaced before the page is built, since
    // it fills its lists from them.
    UseLanguageTexts({{2531, QStringLiteral("Same")}, {2532, QStringLiteral("Same")}});
    CurData.Keys.KeyAShort = 2;
    FrmKey page;
    EXPECT_EQ(page.Combo1[0]->currentIndex(), 2);
    Choose(page.Combo1[1], 2);  // the second "Same": function 2
    page.CommandOK->click();
    EXPECT_EQ(CurData.Keys.KeyAShort, 2);
    EXPECT_EQ(CurData.Keys.KeyALong, 2);
}

TEST_F(KeyPageTest, CancelLeavesTheKeysUnchanged) {
    CurData.Keys.KeyCShort = 4;
    const QByteArray before = ToBytes(CurData);
    FrmKey page;
    // Changes one list of each kind, including the hidden list 16, so that a write by any of them
    // before OK would alter the bytes compared below.
    ChooseText(page.Combo1[4], FunctionName(9));
    Choose(page.Combo1[9], 4);
    Choose(page.Combo1[16], 3);
    page.CommandCancel->click();
    EXPECT_EQ(page.result(), QDialog::Rejected);
    EXPECT_EQ(ToBytes(CurData), before);
}

TEST_F(KeyPageTest, EnterMovesOnWithoutClosingThePage) {
    FrmKey page;
    // The application reports a focus widget only while one of its windows is active, so the page
    // has to be shown and activated first.
    ShowActive(page);
    page.Combo1[9]->setFocus();
    Settle();
    // The long-press time at the top, then the frames A .. PTT list by list, then the buttons.
    const int order[] = {9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15};
    // List 16 is hidden and therefore not in the order. The loop stops before the last list,
    // because Enter there leads to a button and is checked separately.
    for (size_t k = 0; k + 1 < std::size(order); ++k) {
        // Stops at the first wrong step, since every later key press would start from the wrong
        // list and only add misleading failures.
        ASSERT_EQ(QApplication::focusWidget(), page.Combo1[order[k]]) << order[k];
        PressEnter(page.Combo1[order[k]]);
    }
    ASSERT_EQ(QApplication::focusWidget(), page.Combo1[15]);
    PressEnter(page.Combo1[15]);
    // Enter on the last list moves the focus to OK but must not press it.
    EXPECT_EQ(QApplication::focusWidget(), page.CommandOK);
    // Both checks are needed: QDialog::Rejected is also 0, so the result only rules out
    // acceptance, and visibility shows that the page was not closed.
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.result(), 0);
}

}  // namespace
}  // namespace meridant::test

// The eight information codes on the 5-tone page: one at a time in the panel, the rules that
// follow the chosen function, what a code stores, and the kill, stun and wake check of OK.
#include <gtest/gtest.h>

#include <QGroupBox>

#include "fivetone/fivetone_page.h"
#include "fivetone_fixture.h"
#include "platform/controls.h"

namespace meridant::test {
namespace {

using FiveToneInfoCodes = FiveToneTest;

// Gathers the item texts in list order, so a combo box can be compared with an expected list in
// one check that also catches a wrong item count.
QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    return items;
}

TEST_F(FiveToneInfoCodes, ThePanelShowsOneCodeAtATime) {
    // SetSpecial counts the codes from 1 while Special counts from 0, so code 1 lands in
    // Special[0] and code 3 in Special[2]. The arguments are number, function, code and response.
    SetSpecial(1, 7, QStringLiteral("111"), 1);
    Five().Special[0].Name = QStringLiteral("FIRST");
    SetSpecial(3, 4, QStringLiteral("333"), 0);  // a stun code stored with response 0
    Five().Special[2].Name = QStringLiteral("THIRD");
    Frm5Tone page;
    EXPECT_EQ(page.CurInfoCodeID, 1);
    EXPECT_EQ(page.Frame3->title(), "E30051");
    EXPECT_EQ(page.Combo7[0]->currentIndex(), 7);
    EXPECT_EQ(page.Combo7[1]->currentIndex(), 1);
    EXPECT_EQ(page.Text5->text(), "111");
    EXPECT_EQ(page.Text7->text(), "FIRST");

    // The letters go in as lower case and are stored as upper case: 1a2b becomes 1A2B with length
    // 4.
    TypeOver(page.Text5, QStringLiteral("1a2b"));
    // Choosing another code first saves the panel into the code being left, then loads the new
    // one. The item index counts from 0, so item 2 is code 3.
    Choose(page.Combo6, 2);
    EXPECT_EQ(page.CurInfoCodeID, 3);
    EXPECT_EQ(page.Frame3->title(), "E30053");
    EXPECT_EQ(Work().Special[0].Code.Trimmed(), "1A2B");
    EXPECT_EQ(Work().Special[0].CodeLen, 4);
    // The stored response wins over the one the function's rule selects.
    EXPECT_EQ(page.Combo7[0]->currentIndex(), 4);
    EXPECT_EQ(page.Combo7[1]->currentIndex(), 0);
    // The rule of function 4 still locks the list, so the user cannot change the stored 0 shown in
    // it.
    EXPECT_FALSE(page.Combo7[1]->isEnabled());
    EXPECT_EQ(page.Text7->text(), "THIRD");
    // Going back saves code 3 as shown. Its response has to stay 0, not turn into the 2 that
    // function 4 selects when the user chooses it.
    Choose(page.Combo6, 0);
    EXPECT_EQ(Work().Special[2].Response, 0);
    EXPECT_EQ(page.Text5->text(), "1A2B");
}

TEST_F(FiveToneInfoCodes, TheFunctionDecidesTheResponsesAndTheName) {
    Frm5Tone page;
    struct Case {
        int function;
        QStringList responses;
        int selected;
        bool responsesEnabled;
        bool nameEnabled;
    };
    const QStringList three = {"Eo60057", "Eo60058", "Eo60059"};
    // The cases share one page, so their order matters. Functions 7 and 0 leave the selected
    // response alone, and their expected 0 comes from the case before: function 1 for 7, function
    // 2 for 0. Function 1 comes before 7 so that the list has to grow from two items back to
    // three.
    for (const Case& c : {Case{1, {"Eo60057", "Eo60058"}, 0, true, true},
                          Case{7, three, 0, true, true},  // three again, the first kept
                          Case{3, three, 2, false, true}, Case{4, three, 2, false, true},
                          Case{5, three, 2, false, true}, Case{2, three, 0, false, true},
                          Case{0, three, 0, true, false}, Case{6, three, 0, false, false}}) {
        Choose(page.Combo7[0], c.function);
        EXPECT_EQ(Items(page.Combo7[1]), c.responses) << c.function;
        EXPECT_EQ(page.Combo7[1]->currentIndex(), c.selected) << c.function;
        EXPECT_EQ(page.Combo7[1]->isEnabled(), c.responsesEnabled) << c.function;
        EXPECT_EQ(page.Text7->isEnabled(), c.nameEnabled) << c.function;
        // Functions 0 and 6 empty the name box as well as disabling it, so no old name can be
        // saved with them.
        if (!c.nameEnabled) {
            EXPECT_EQ(page.Text7->text(), "");
        }
    }
    // Function 7 keeps a response the user chose.
    Choose(page.Combo7[0], 7);
    Choose(page.Combo7[1], 2);
    Choose(page.Combo7[0], 0);
    EXPECT_EQ(page.Combo7[1]->currentIndex(), 2);
    page.SaveInfoCode(1);
    EXPECT_EQ(Work().Special[0].Function, 0);
    EXPECT_EQ(Work().Special[0].Response, 2);
    // The name field has a fixed width of seven bytes filled up with spaces, so an empty name is
    // seven spaces and not an empty string.
    EXPECT_EQ(Work().Special[0].Name.Bytes(), QByteArray(7, ' '));
}

TEST_F(FiveToneInfoCodes, SavingACodeTakesItsLength) {
    Frm5Tone page;
    // Sixteen characters are typed and the box keeps the first twelve, the most a code holds.
    TypeOver(page.Text5, QStringLiteral("0123456789abcdef"));
    EXPECT_EQ(page.Text5->text(), "0123456789AB");
    // Function 2 keeps the name box enabled; functions 0 and 6 would clear and disable it.
    Choose(page.Combo7[0], 2);
    TypeOver(page.Text7, QStringLiteral("AB~\\CDEFGH"));  // every character, seven of them
    page.SaveInfoCode(1);
    EXPECT_EQ(Work().Special[0].CodeLen, 12);
    EXPECT_EQ(Work().Special[0].Code.Trimmed(), "0123456789AB");
    EXPECT_EQ(Work().Special[0].Name.Trimmed(), "AB~\\CDE");
    // Saving an emptied box has to reset the length to 0 and overwrite the twelve bytes with
    // spaces, so nothing of the earlier code stays behind.
    TypeOver(page.Text5, QString());
    page.SaveInfoCode(1);
    EXPECT_EQ(Work().Special[0].CodeLen, 0);
    EXPECT_EQ(Work().Special[0].Code.Bytes(), QByteArray(12, ' '));
}

TEST_F(FiveToneInfoCodes, StoredValuesOutsideTheListsShowTheFirstItem) {
    SetSpecial(1, 9, QStringLiteral("12"), 7);
    SetSpecial(2, 1, QStringLiteral("34"), 2);  // function 1 offers two responses only
    Frm5Tone page;
    EXPECT_EQ(page.Combo7[0]->currentIndex(), 0);
    EXPECT_EQ(page.Combo7[1]->currentIndex(), 0);
    // Leaving code 1 saves what the panel shows, so the stored function 9 and response 7 both
    // become 0 although the user edited nothing.
    Choose(page.Combo6, 1);
    EXPECT_EQ(Work().Special[0].Function, 0);
    EXPECT_EQ(Work().Special[0].Response, 0);
    EXPECT_EQ(page.Combo7[1]->currentIndex(), 0);
    Choose(page.Combo6, 0);
    EXPECT_EQ(Work().Special[1].Response, 0);
}

TEST_F(FiveToneInfoCodes, OkAppliesTheKillStunAndWakeRulesToWhatThePanelShows) {
    struct Case {
        const char* what;
        std::function<void(Frm5Tone&)> edit;  // on the page, code 1 shown
        // An empty list means that OK has to accept; with a message listed, the page must stay
        // unaccepted and the settings unchanged.
        std::vector<const char*> messages;
    };
    const std::vector<Case> cases = {
        {"kill typed into code 1 alone",
         [](Frm5Tone& p) {
             Choose(p.Combo7[0], 3);
             TypeOver(p.Text5, QStringLiteral("123"));
         },
         {"Eo60300"}},
        {"kill and wake",
         [](Frm5Tone& p) {
             Choose(p.Combo6, 1);
             Choose(p.Combo7[0], 5);
             TypeOver(p.Text5, QStringLiteral("456"));
             // Switching back saves the wake code 456 into code 2. The kill code typed next is
             // only in the panel when OK runs, so OK has to take the panel in before it checks the
             // rules.
             Choose(p.Combo6, 0);
             Choose(p.Combo7[0], 3);
             TypeOver(p.Text5, QStringLiteral("123"));
         },
         {}},
        {"kill without a code",
         [](Frm5Tone& p) { Choose(p.Combo7[0], 3); },
         {"Eo60300", "Eo60301"}},
        {"stun is the own ID",
         [](Frm5Tone& p) {
             // The code is refused because it equals the own ID 12345 that the loop below sets for
             // each case.
             Choose(p.Combo7[0], 4);
             TypeOver(p.Text5, QStringLiteral("12345"));
         },
         {"Eo60350"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewData();
        // OK refuses an own ID that is not five digits, so a valid one is needed to reach the
        // checks of the information codes.
        SetOwnId(QStringLiteral("12345"));
        const SettingsBlock before = CurData.SettingsData;
        Frm5Tone page;
        c.edit(page);
        MsgBoxScript script;
        for (const char* text : c.messages)
            script.Expect(QString::fromLatin1(text), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        page.CommandOK_Click();
        script.VerifyDone();
        EXPECT_EQ(page.result() == QDialog::Accepted, c.messages.empty());
        // Covers both directions: a refused OK leaves the settings block as it was, and an
        // accepted one has to change it.
        EXPECT_EQ(CurData.SettingsData == before, !c.messages.empty());
    }
}

}  // namespace
}  // namespace meridant::test

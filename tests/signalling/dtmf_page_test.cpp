// The DTMF page and its special-call dialog: what loading shows and repairs, the rewriting of
// the codes when the separator or the own ID changes, the key rules, OK with its kill/stun
// rules, and the special call composed into the box that last had the focus.
#include "signalling/dtmf_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "model/code_texts.h"
#include "platform/controls.h"
#include "signalling/dtmf_call_dialog.h"
#include "signalling_fixture.h"

namespace meridant::test {
namespace {

// Refers straight into CurData, so a value written here before a page is built is what that page
// loads, and a read after OK or Cancel sees what the page left behind.
DtmfBlock& Dtmf() { return CurData.SettingsData.Dtmf; }

// A template because the codes come in two record types, with 24 symbols (DtmfCodeRec) and 14
// (DtmfRemoteCodeRec). Text and length are given separately so that a test can make them disagree.
template <typename Rec>
void SetCode(Rec& rec, const QString& stored, int len) {
    rec.Code = stored;
    rec.Len = static_cast<int16_t>(len);
}

using DtmfPageTest = SignallingTest;

// The page is built but not shown, so what is checked here is the work of loading alone.
TEST_F(DtmfPageTest, LoadingHiddenFillsCaptionsListsAndTheDefaultBlock) {
    FrmDTMF page;
    EXPECT_EQ(page.windowTitle(), "DTMF");
    EXPECT_EQ(page.Frame1->title(), LangText(1602));
    EXPECT_EQ(page.Label1[0]->text(), "M1");
    EXPECT_EQ(page.Label1[15]->text(), "M16");
    EXPECT_EQ(page.Label1[16]->text(), OptionText(60302));
    EXPECT_EQ(page.Label1[17]->text(), OptionText(60303));
    EXPECT_EQ(page.Label1[18]->text(), OptionText(60069));
    EXPECT_EQ(page.Label1[19]->text(), OptionText(60093));
    EXPECT_FALSE(page.Label1[18]->text().isEmpty());
    EXPECT_EQ(page.Label3[4]->text(), LangText(3002));
    EXPECT_EQ(page.Label3[12]->text(), LangText(1611));
    EXPECT_EQ(page.Check1->text(), LangText(1612));
    EXPECT_EQ(page.CommandSpecial->text(), LangText(3003));
    EXPECT_EQ(page.CommandOK->text(), LangText(101));
    EXPECT_EQ(page.CommandCancel->text(), LangText(102));
    EXPECT_EQ(page.CurDTMFEditID, 0);
    // isHidden() is used because the page was never shown: isVisible() would be false for every
    // control, while isHidden() is true just for those hidden explicitly.
    EXPECT_TRUE(page.Combo1[0]->isHidden() && page.Combo1[1]->isHidden());
    EXPECT_TRUE(page.Label3[3]->isHidden() && page.Combo1[3]->isHidden());
    EXPECT_FALSE(page.Combo1[2]->isHidden());

    // List contents.
    EXPECT_EQ(page.Combo1[2]->itemText(4), "500" + LangText(1780));
    EXPECT_EQ(page.Combo1[6]->itemText(0), LangText(1755));
    EXPECT_EQ(page.Combo1[6]->itemText(6), "#");
    // The items run from 0 to 2500 in steps of ten, so the index is the stored value: the default
    // text "200" is item 20.
    EXPECT_EQ(page.Combo1[8]->count(), 251);
    EXPECT_EQ(page.Combo1[8]->itemText(250), "2500");
    // This list has no "0" item. Item 0 reads "10", so the stored value is the index plus one: OK
    // turns item 0 into 1 and item 249 into 250.
    EXPECT_EQ(page.Combo1[9]->count(), 250);
    EXPECT_EQ(page.Combo1[9]->itemText(0), "10");
    // One item is a tenth: item 5 reads "0.5" and item 250 reads "25.0".
    EXPECT_EQ(page.Combo1[10]->itemText(5), "0.5");
    EXPECT_EQ(page.Combo1[10]->itemText(250), "25.0");
    EXPECT_EQ(page.Combo1[11]->count(), 250);
    // One off item and the values 5 to 75 make 1 + 71 = 72 items, so above the off item the value
    // is the index plus 4: item 1 is "5", item 71 is "75".
    EXPECT_EQ(page.Combo1[12]->count(), 72);
    EXPECT_EQ(page.Combo1[12]->itemText(1), "5");
    EXPECT_EQ(page.Combo1[12]->itemText(71), "75");

    // The default block as shown.
    EXPECT_EQ(page.Combo1[2]->currentText(), "100" + LangText(1780));
    EXPECT_EQ(page.Text3->text(), "000");
    EXPECT_EQ(page.Combo1[5]->currentText(), "*");
    EXPECT_EQ(page.Combo1[6]->currentText(), "A");
    EXPECT_EQ(page.Combo1[8]->currentText(), "200");
    EXPECT_EQ(page.Combo1[9]->currentText(), "200");
    EXPECT_EQ(page.Combo1[10]->currentText(), "0.0");
    EXPECT_EQ(page.Combo1[11]->currentText(), "200");
    EXPECT_EQ(page.Combo1[12]->currentText(), "10");
    EXPECT_FALSE(page.Check1->isChecked());
    for (const TextBox* box : page.Text2) EXPECT_EQ(box->text(), "");
}

// Loading writes its repairs straight into the block, so they outlive Cancel. Some values without
// a list item are not repaired: the list shows its first item and the block keeps the value.
TEST_F(DtmfPageTest, LoadingRepairsOutOfRangeValuesInTheBlockEvenWhenCancelled) {
    // store plants a raw value before the page is built. check receives both the page and the
    // block, because what is shown and what is stored can differ.
    struct Case {
        const char* name;
        std::function<void(DtmfBlock&)> store;
        std::function<void(const FrmDTMF&, const DtmfBlock&)> check;
    };
    const std::vector<Case> cases = {
        {"ani", [](DtmfBlock& d) { d.AniMode = 5; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             EXPECT_EQ(d.AniMode, 0);
             EXPECT_EQ(p.Combo1[1]->currentIndex(), 0);
         }},
        {"send time", [](DtmfBlock& d) { d.SendTimeIndex = 7; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             EXPECT_EQ(d.SendTimeIndex, 0);
             EXPECT_EQ(p.Combo1[2]->currentIndex(), 0);
         }},
        {"negative send time", [](DtmfBlock& d) { d.SendTimeIndex = -3; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // The stored field is signed, so the range check has to hold at the lower end too.
             EXPECT_EQ(d.SendTimeIndex, 0);
             EXPECT_EQ(p.Combo1[2]->currentIndex(), 0);
         }},
        {"ptt id mode", [](DtmfBlock& d) { d.PttIdMode = 4; },
         [](const FrmDTMF&, const DtmfBlock& d) { EXPECT_EQ(d.PttIdMode, 0); }},
        {"own id with blank", [](DtmfBlock& d) { d.OwnId = "12 "; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // A blank inside the three characters counts as a zero, so "12 " becomes "120" in the
             // block as well as in the box.
             EXPECT_EQ(d.OwnId.Text(), "120");
             EXPECT_EQ(p.Text3->text(), "120");
         }},
        {"own id short", [](DtmfBlock& d) { d.OwnId = "7"; },
         [](const FrmDTMF& p, const DtmfBlock&) { EXPECT_EQ(p.Text3->text(), "700"); }},
        {"own id not numeric", [](DtmfBlock& d) { d.OwnId = "1-2"; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // One character that is neither a digit nor a blank discards the whole ID. The digits
             // 1 and 2 are not kept.
             EXPECT_EQ(d.OwnId.Text(), "000");
             EXPECT_EQ(p.Text3->text(), "000");
         }},
        {"own id empty", [](DtmfBlock& d) { d.OwnId = ""; },
         [](const FrmDTMF& p, const DtmfBlock&) { EXPECT_EQ(p.Text3->text(), "000"); }},
        {"separator", [](DtmfBlock& d) { d.Separator = 16; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // The fallback is the stored value of "*", not zero. The list index is the stored
             // value less 10, so 14 selects item 4.
             EXPECT_EQ(d.Separator, 14);
             EXPECT_EQ(p.Combo1[5]->currentText(), "*");
         }},
        {"group code off", [](DtmfBlock& d) { d.GroupCode = 255; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // Loading turns the stored off value 255 into 9, so that the code less 9 gives the
             // index: 9 - 9 = 0 for off and 15 - 9 = 6 for "#". OK writes 255 again for item 0.
             EXPECT_EQ(d.GroupCode, 9);
             EXPECT_EQ(p.Combo1[6]->currentIndex(), 0);
         }},
        {"group code #", [](DtmfBlock& d) { d.GroupCode = 15; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             EXPECT_EQ(d.GroupCode, 15);
             EXPECT_EQ(p.Combo1[6]->currentText(), "#");
         }},
        {"decode response", [](DtmfBlock& d) { d.DecodeResponse = 3; },
         [](const FrmDTMF&, const DtmfBlock& d) { EXPECT_EQ(d.DecodeResponse, 0); }},
        {"first digit delay", [](DtmfBlock& d) { d.FirstDigitDelay = 251; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // The highest item is 250, so 251 is the first value out of range. It falls back to
             // 0, not to the nearest item.
             EXPECT_EQ(d.FirstDigitDelay, 0);
             EXPECT_EQ(p.Combo1[8]->currentText(), "0");
         }},
        {"pre-send delay without item", [](DtmfBlock& d) { d.PreSendDelay = 0; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // 0 lies below this list, whose first item stands for 1. The box shows "10" although
             // the block still holds 0.
             EXPECT_EQ(d.PreSendDelay, 0);
             EXPECT_EQ(p.Combo1[9]->currentText(), "10");
         }},
        {"reset time", [](DtmfBlock& d) { d.ResetTime = 5; },
         [](const FrmDTMF& p, const DtmfBlock&) { EXPECT_EQ(p.Combo1[10]->currentText(), "0.5"); }},
        {"post-send delay without item", [](DtmfBlock& d) { d.PostSendDelay = 300; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // As with the pre-send delay, a value past the last item (250) is shown as item 0 but
             // stays in the block.
             EXPECT_EQ(d.PostSendDelay, 300);
             EXPECT_EQ(p.Combo1[11]->currentIndex(), 0);
         }},
        {"pause above the list", [](DtmfBlock& d) { d.PauseTime = 80; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // The two ends of the pause differ: a value above 75 stays in the block and is merely
             // shown as off, while one below 5, as in the next case, is set to 0.
             EXPECT_EQ(d.PauseTime, 80);
             EXPECT_EQ(p.Combo1[12]->currentIndex(), 0);
         }},
        {"pause below 5", [](DtmfBlock& d) { d.PauseTime = 4; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             EXPECT_EQ(d.PauseTime, 0);
             EXPECT_EQ(p.Combo1[12]->currentIndex(), 0);
         }},
        {"pause", [](DtmfBlock& d) { d.PauseTime = 75; },
         [](const FrmDTMF& p, const DtmfBlock&) { EXPECT_EQ(p.Combo1[12]->currentText(), "75"); }},
        {"side tone 2", [](DtmfBlock& d) { d.SideTone = 2; },
         [](const FrmDTMF& p, const DtmfBlock& d) {
             // Only 1 counts as on. Any other value tried here is cleared, not taken as true.
             EXPECT_EQ(d.SideTone, 0);
             EXPECT_FALSE(p.Check1->isChecked());
         }},
        {"side tone on", [](DtmfBlock& d) { d.SideTone = 1; },
         [](const FrmDTMF& p, const DtmfBlock&) { EXPECT_TRUE(p.Check1->isChecked()); }},
    };
    // Each case starts from new data, since the repairs of the case before would otherwise stay in
    // the block.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewData();
        c.store(Dtmf());
        FrmDTMF page;
        // Cancel comes before the check, so a repair made on loading is shown to survive it. The
        // page is still alive then and its controls can be read.
        page.CommandCancel->click();
        EXPECT_EQ(page.result(), QDialog::Rejected);
        c.check(page, Dtmf());
    }
}

// The shown text is bounded by both the stored length and the size of the field, and a negative
// length counts as empty.
TEST_F(DtmfPageTest, CodeBoxesShowTheStoredSymbolsUpToTheirLength) {
    // The block holds E for "*" and F for "#", so "12E4F" is shown as "12*4#". Digits and the
    // letters A to D are shown as stored.
    SetCode(Dtmf().Codes[0], "12E4F", 5);
    // The length wins over the text: three of the six stored digits are shown.
    SetCode(Dtmf().Codes[1], "123456", 3);
    SetCode(Dtmf().Codes[2], "123456789012345678901234", 30);  // longer than the field
    SetCode(Dtmf().Codes[3], "12", -1);
    SetCode(Dtmf().BotCode, "ABCD", 4);
    // The kill code has the shorter field: a length of 20 is cut to its 14 symbols.
    SetCode(Dtmf().KillCode, "12345678901234", 20);
    FrmDTMF page;
    EXPECT_EQ(page.Text2[0]->text(), "12*4#");
    EXPECT_EQ(page.Text2[1]->text(), "123");
    EXPECT_EQ(page.Text2[2]->text(), "123456789012345678901234");
    EXPECT_EQ(page.Text2[3]->text(), "");
    EXPECT_EQ(page.Text2[16]->text(), "ABCD");
    EXPECT_EQ(page.Text2[18]->text(), "12345678901234");
}

// A length beyond the symbols that a field holds (a data file from elsewhere) would fill the box
// with invisible blanks that refuse every typed symbol and reach the radio as zeros: the box
// holds the symbols alone, takes more, and OK stores them with their own length.
TEST_F(DtmfPageTest, ALengthBeyondTheSymbolsShowsAndStoresTheSymbolsAlone) {
    // 7 symbols and 17 blanks fill the field of 24 exactly, so the length of 30 lies beyond both
    // the symbols and the field.
    const QString blanks17(17, QLatin1Char(' '));
    SetCode(Dtmf().Codes[0], "1234567" + blanks17, 30);
    // Here the length of 10 fits the field and still covers 8 blanks, so limiting it to 24 would
    // not be enough.
    SetCode(Dtmf().Codes[1], "12" + QString(22, QLatin1Char(' ')), 10);
    // A NUL ends the code: the "99" behind it is neither shown nor stored again.
    SetCode(Dtmf().BotCode, QStringLiteral("12E") + QChar(0) + "99", 25);
    SetCode(Dtmf().KillCode, "123" + QString(11, QLatin1Char(' ')), 20);
    SetCode(Dtmf().StunCode, "12345678901234", 20);  // a full field stays whole
    FrmDTMF page;
    EXPECT_EQ(page.Text2[0]->text(), "1234567");
    EXPECT_EQ(page.Text2[1]->text(), "12");
    EXPECT_EQ(page.Text2[16]->text(), "12*");
    EXPECT_EQ(page.Text2[18]->text(), "123");
    EXPECT_EQ(page.Text2[19]->text(), "12345678901234");

    // Typing shows that there is room left. With blanks up to 24 characters the box would be full
    // and refuse both digits.
    TypeText(page.Text2[0], "89");
    EXPECT_EQ(page.Text2[0]->text(), "123456789");
    page.CommandOK->click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    const DtmfBlock& d = Dtmf();
    EXPECT_EQ(d.Codes[0].Code.Text(), "123456789" + QString(15, QLatin1Char(' ')));
    EXPECT_EQ(d.Codes[0].Len, 9);
    // OK writes the untouched boxes too, so the length of 10 is corrected to 2 without an edit.
    EXPECT_EQ(d.Codes[1].Code.Trimmed(), "12");
    EXPECT_EQ(d.Codes[1].Len, 2);
    EXPECT_EQ(d.BotCode.Code.Text(), "12E" + QString(21, QLatin1Char(' ')));
    EXPECT_EQ(d.BotCode.Len, 3);
    EXPECT_EQ(d.KillCode.Code.Trimmed(), "123");
    EXPECT_EQ(d.KillCode.Len, 3);
    EXPECT_EQ(d.StunCode.Len, 14);
}

// An empty code is its field's blanks, as every code is blank-padded: the kill and stun codes
// too, after their rule for distinct codes has run.
TEST_F(DtmfPageTest, OkStoresAnEmptyCodeAsBlanksOnly) {
    // The three ways to an empty code are covered: a box that is cleared (4), a stored NUL with
    // length 0 (5) and a code that was never set (6).
    SetCode(Dtmf().Codes[4], "123", 3);
    SetCode(Dtmf().Codes[5], QString(QChar(0)), 0);  // an empty code as a data file may hold it
    SetCode(Dtmf().EotCode, "9", 1);
    SetCode(Dtmf().KillCode, "45", 2);
    FrmDTMF page;
    TypeInto(page.Text2[4], "");
    TypeInto(page.Text2[17], "");
    TypeInto(page.Text2[18], "");
    page.CommandOK->click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    const DtmfBlock& d = Dtmf();
    for (const DtmfCodeRec* code : {&d.Codes[4], &d.Codes[5], &d.Codes[6], &d.EotCode}) {
        // The raw bytes are compared, so a NUL or an old digit left in the field makes the test
        // fail.
        EXPECT_EQ(code->Code.Bytes(), QByteArray(24, ' '));
        EXPECT_EQ(code->Len, 0);
    }
    for (const DtmfRemoteCodeRec* code : {&d.KillCode, &d.StunCode}) {
        EXPECT_EQ(code->Code.Bytes(), QByteArray(14, ' '));
        EXPECT_EQ(code->Len, 0);
    }
}

// A code is rewritten when its last three symbols are the own ID and a separator stands just
// before them. That separator may be any non-digit symbol tried here, not just the one chosen
// before.
TEST_F(DtmfPageTest, ChoosingTheSeparatorRewritesCodesThatCarryTheOwnId) {
    Dtmf().OwnId = "123";
    SetCode(Dtmf().Codes[0], "456E123", 7);
    SetCode(Dtmf().Codes[1], "E123", 4);
    SetCode(Dtmf().Codes[2], "456E124", 7);  // another ID
    SetCode(Dtmf().Codes[3], "4561123", 7);  // a digit in place of the separator
    SetCode(Dtmf().EotCode, "789F123", 7);
    SetCode(Dtmf().KillCode, "E123", 4);  // never rewritten
    FrmDTMF page;
    ChooseItem(page.Combo1[5], 0);  // "A"
    ASSERT_EQ(page.Combo1[5]->currentText(), "A");
    EXPECT_EQ(page.Text2[0]->text(), "456A123");
    EXPECT_EQ(page.Text2[1]->text(), "A123");
    EXPECT_EQ(page.Text2[2]->text(), "456*124");
    EXPECT_EQ(page.Text2[3]->text(), "4561123");
    EXPECT_EQ(page.Text2[17]->text(), "789A123");
    // Loading turned the stored E into "*". The new separator "A" does not reach this box.
    EXPECT_EQ(page.Text2[18]->text(), "*123");
}

// Here the test for a rewrite is the separator, not the old ID: if the fourth symbol from the end
// is the current separator, the last three are replaced, whatever they were.
TEST_F(DtmfPageTest, LeavingTheOwnIdPadsItAndRewritesCodesWithTheCurrentSeparator) {
    struct Case {
        int separator;  // stored value
        QStringList expected;
    };
    // With "*" (14), "*555" becomes "*900" although 555 was not the own ID, and "#123" stays
    // although it holds the old one. With "#" (15) the two codes change places.
    for (const Case& c : {Case{14, {"456*900", "*900", "#123", "456#123"}},
                          Case{15, {"456*123", "*555", "#900", "456#900"}}}) {
        SCOPED_TRACE(c.separator);
        NewData();
        Dtmf().OwnId = "123";
        Dtmf().Separator = static_cast<int16_t>(c.separator);
        SetCode(Dtmf().Codes[0], "456E123", 7);
        SetCode(Dtmf().Codes[1], "E555", 4);
        SetCode(Dtmf().Codes[2], "F123", 4);
        SetCode(Dtmf().Codes[3], "456F123", 7);
        SetCode(Dtmf().StunCode, "E123", 4);
        FrmDTMF page;
        // TypeInto also leaves the box, and leaving is what pads "9" to "900" and then rewrites
        // the codes.
        TypeInto(page.Text3, "9");
        EXPECT_EQ(page.Text3->text(), "900");
        for (int i = 0; i < 4; ++i) EXPECT_EQ(page.Text2[i]->text(), c.expected[i]) << i;
        EXPECT_EQ(page.Text2[19]->text(), "*123");
    }
}

// Keys are filtered one by one as they are typed, while a paste is taken or refused as a whole.
TEST_F(DtmfPageTest, KeyRulesOfTheCodeAndOwnIdBoxes) {
    FrmDTMF page;
    // "a" and "d" are raised to capitals, while "x", "~" and even "e" are dropped: E is the stored
    // form of "*", not a symbol to type.
    TypeText(page.Text2[0], "1a*#e9xD~d");
    EXPECT_EQ(page.Text2[0]->text(), "1A*#9DD");
    TypeText(page.Text2[1], QString(30, QLatin1Char('1')));
    EXPECT_EQ(page.Text2[1]->text().size(), 24);
    TypeText(page.Text2[18], QString(30, QLatin1Char('2')));
    EXPECT_EQ(page.Text2[18]->text().size(), 14);
    TypeText(page.Text3, "1a2.34");
    EXPECT_EQ(page.Text3->text(), "000");  // the box is full: three characters at most
    // The box loads with "000", so it has to be emptied first. Then "a" and "." are refused, 1, 2
    // and 3 fill it, and the 4 finds no room.
    page.Text3->setText(QString());
    TypeText(page.Text3, "1a2.34");
    EXPECT_EQ(page.Text3->text(), "123");

    // Clipboard keys are swallowed; a paste may bring in nothing the box refuses.
    QGuiApplication::clipboard()->setText(QStringLiteral("55"));
    KeyClick(page.Text2[2], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(page.Text2[2]->text(), "");
    // paste() is called directly, which goes round the key handling and so tests the box's own
    // check of the text.
    page.Text2[2]->paste();
    EXPECT_EQ(page.Text2[2]->text(), "55");
    QGuiApplication::clipboard()->setText(QStringLiteral("7x"));
    // One refused character rejects the whole clipboard text, so the 7 does not arrive either.
    page.Text2[2]->paste();
    EXPECT_EQ(page.Text2[2]->text(), "55");
    QGuiApplication::clipboard()->setText(QStringLiteral("cd"));
    page.Text2[2]->paste();
    EXPECT_EQ(page.Text2[2]->text(), "55CD");
    // Without a context menu the mouse offers no paste command.
    EXPECT_EQ(page.Text2[2]->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(DtmfPageTest, EnterMovesToTheNextControlAndFocusSetsTheEditId) {
    FrmDTMF page;
    // A widget can have the keyboard focus only in an active window, so this test has to show and
    // activate the page. processEvents() then lets the pending focus events arrive.
    ShowPage(&page);
    page.activateWindow();
    page.Text2[0]->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(page.Text2[0]->hasFocus());
    PressEnter(page.Text2[0]);
    QApplication::processEvents();
    EXPECT_TRUE(page.Text2[1]->hasFocus());
    EXPECT_EQ(page.CurDTMFEditID, 1);
    EXPECT_FALSE(page.isHidden());  // Enter pressed no button

    // The edit ID is the index in Text2: 0 to 15 for the M codes, 16 and 17 for BotCode and
    // EotCode, 18 and 19 for KillCode and StunCode.
    FocusIn(page.Text2[17]);
    EXPECT_EQ(page.CurDTMFEditID, 17);
    FocusIn(page.Text3);  // the own-ID box does not set it
    EXPECT_EQ(page.CurDTMFEditID, 17);
}

// The values chosen differ from the defaults and cover each conversion from index to stored value:
// plain, plus one, plus ten and with an off item.
TEST_F(DtmfPageTest, OkStoresEveryControl) {
    FrmDTMF page;
    ChooseItem(page.Combo1[2], 3);
    ChooseItem(page.Combo1[5], 5);  // "#"
    ChooseItem(page.Combo1[6], 0);  // off
    ChooseItem(page.Combo1[7], 2);
    ChooseItem(page.Combo1[8], 7);
    ChooseItem(page.Combo1[9], 0);
    ChooseItem(page.Combo1[10], 12);
    ChooseItem(page.Combo1[11], 249);
    ChooseItem(page.Combo1[12], 1);  // "5"
    page.Check1->click();
    // Padding the own ID at OK must not change this code. The fourth symbol from its end is "1",
    // not the separator "#", so it is stored as typed.
    TypeInto(page.Text2[0], "1*2#");
    TypeInto(page.Text2[15], "D");
    TypeInto(page.Text2[16], "*12");
    TypeInto(page.Text2[19], "99");
    FocusIn(page.Text3);         // selects the whole text
    TypeText(page.Text3, "42");  // still being edited when OK is clicked
    // The click has to finish the open edit itself: "42" is padded to "420" before it is stored.
    page.CommandOK->click();
    EXPECT_EQ(page.result(), QDialog::Accepted);

    const DtmfBlock& d = Dtmf();
    EXPECT_EQ(d.SendTimeIndex, 3);
    EXPECT_EQ(d.Separator, 15);
    EXPECT_EQ(d.GroupCode, 255);
    EXPECT_EQ(d.DecodeResponse, 2);
    EXPECT_EQ(d.FirstDigitDelay, 7);
    EXPECT_EQ(d.PreSendDelay, 1);
    EXPECT_EQ(d.ResetTime, 12);
    EXPECT_EQ(d.PostSendDelay, 250);
    EXPECT_EQ(d.PauseTime, 5);
    EXPECT_EQ(d.SideTone, 1);
    EXPECT_EQ(d.OwnId.Text(), "420");
    // The text goes back to its stored form, "1*2#" to "1E2F", and 4 symbols plus 20 blanks fill
    // the field of 24.
    EXPECT_EQ(d.Codes[0].Code.Text(), "1E2F" + QString(20, QLatin1Char(' ')));
    EXPECT_EQ(d.Codes[0].Len, 4);
    EXPECT_EQ(d.Codes[15].Code.Trimmed(), "D");
    EXPECT_EQ(d.Codes[1].Len, 0);
    EXPECT_EQ(d.Codes[1].Code.Bytes(), QByteArray(24, ' '));  // an empty code: blanks only
    EXPECT_EQ(d.BotCode.Code.Trimmed(), "E12");
    EXPECT_EQ(d.StunCode.Code.Text(), "99" + QString(12, QLatin1Char(' ')));
    EXPECT_EQ(d.StunCode.Len, 2);

    // The off item of the pause list stores 0.
    FrmDTMF again;
    ChooseItem(again.Combo1[12], 0);
    again.CommandOK->click();
    EXPECT_EQ(Dtmf().PauseTime, 0);
}

// Equal codes stop OK before anything is written, and the page stays open for correction.
TEST_F(DtmfPageTest, OkRefusesEqualKillAndStunCodes) {
    FrmDTMF page;
    TypeInto(page.Text2[18], "123");
    TypeInto(page.Text2[19], "123");
    // Taken after the typing, so any difference later comes from the refused OK.
    const QByteArray before = ToBytes(CurData);
    int closed = 0;
    QObject::connect(&page, &QDialog::finished, [&closed] { ++closed; });
    // The answer has to be ready before the click, because the message box opens while the click
    // is being handled.
    boxes->Expect(LangText(3001)).Buttons(MsgButtons::OK);
    page.CommandOK->click();
    EXPECT_EQ(closed, 0);
    // The refusal moves the editing position back to the kill code box, whose index is 18.
    EXPECT_EQ(page.CurDTMFEditID, 18);
    EXPECT_EQ(ToBytes(CurData), before);

    // Both empty: stored.
    TypeInto(page.Text2[18], "");
    TypeInto(page.Text2[19], "");
    page.CommandOK->click();
    // The counter also covers the refused attempt, so 1 means that the page closed at the second
    // OK alone.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(Dtmf().KillCode.Len, 0);
}

// Clashes are resolved in order, without a message. The kill code 123 equals the own ID and
// becomes 124. That now equals the stun code, which becomes 125.
TEST_F(DtmfPageTest, OkKeepsOwnIdKillAndStunCodesApart) {
    Dtmf().OwnId = "123";
    FrmDTMF page;
    TypeInto(page.Text2[18], "123");
    TypeInto(page.Text2[19], "124");
    page.CommandOK->click();
    EXPECT_EQ(Dtmf().KillCode.Code.Trimmed(), "124");
    EXPECT_EQ(Dtmf().StunCode.Code.Trimmed(), "125");
    EXPECT_EQ(Dtmf().KillCode.Len, 3);
    EXPECT_EQ(Dtmf().StunCode.Len, 3);
}

TEST_F(DtmfPageTest, CancelStoresNothing) {
    FrmDTMF first;  // this first load makes its repairs of the default block
    first.CommandCancel->click();
    const QByteArray before = ToBytes(CurData);
    // This page loads a block that is already repaired, so a difference can come only from the
    // edits below.
    FrmDTMF page;
    TypeInto(page.Text2[0], "123");
    ChooseItem(page.Combo1[7], 1);
    page.CommandCancel->click();
    EXPECT_EQ(ToBytes(CurData), before);
}

// The composed code is the called ID padded on the right to three digits, then the chosen
// separator, then the own ID: "45" gives "450" + "*" + "123".
TEST_F(DtmfPageTest, SpecialCallComposesTheCodeIntoTheBoxThatLastHadTheFocus) {
    struct Case {
        QString ownId;
        int separator;  // list index
        QString called;
        QString expected;
    };
    for (const Case& c : {Case{"123", 4, "45", "450*123"}, Case{"123", 4, "7", "700*123"},
                          Case{"123", 4, "", "000*123"}, Case{"005", 5, "123", "123#005"}}) {
        SCOPED_TRACE(c.expected.toStdString());
        NewData();
        Dtmf().OwnId = c.ownId;
        // Fills the box beforehand, to show that the composed code replaces the old text and is
        // not added to it.
        SetCode(Dtmf().Codes[3], "999", 3);
        FrmDTMF page;
        ChooseItem(page.Combo1[5], c.separator);
        // Giving the focus sets CurDTMFEditID to 3, which tells the special call where its result
        // goes.
        FocusIn(page.Text2[3]);
        int opened = 0;
        // The hook plays the user while the dialog is modal. It must be set before the click, and
        // the value it returns is the dialog's result.
        SetModalHook([&](QDialog* dialog) {
            auto* special = qobject_cast<FrmDTMFSpecial*>(dialog);
            EXPECT_NE(special, nullptr);
            // EXPECT_NE records a failure but does not stop, so the pointer needs this guard. The
            // cast to int keeps both returns of the lambda the same type.
            if (special == nullptr) return int(QDialog::Rejected);
            ++opened;
            EXPECT_EQ(special->windowTitle(), "DTMF Special Call");
            EXPECT_EQ(special->Label1->text(), OptionText(60064));
            EXPECT_EQ(special->Label2->text(), OptionText(60076));
            EXPECT_EQ(special->Combo1[0]->count(), 1);
            EXPECT_EQ(special->Combo1[0]->currentText(), "ANI");
            EXPECT_EQ(special->Text1->text(), "000");
            TypeInto(special->Text1, c.called);
            special->CommandOK->click();
            return special->result();
        });
        page.CommandSpecial->click();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(page.Text2[3]->text(), c.expected);
    }
}

// Boxes 18 and 19 must not even open the dialog. For the other boxes Cancel has to leave the text
// alone.
TEST_F(DtmfPageTest, SpecialCallDoesNothingForKillAndStunAndCancelChangesNothing) {
    FrmDTMF page;
    TypeInto(page.Text2[0], "11");
    int opened = 0;
    SetModalHook([&](QDialog* dialog) {
        ++opened;
        auto* special = qobject_cast<FrmDTMFSpecial*>(dialog);
        FocusIn(special->Text1);
        // Getting the focus selected the preset "000", so the 5 replaces it, and the letter is
        // refused.
        TypeText(special->Text1, "5a");
        EXPECT_EQ(special->Text1->text(), "5");
        special->CommandCancel->click();
        return special->result();
    });
    for (int box : {18, 19}) {
        FocusIn(page.Text2[box]);
        page.CommandSpecial->click();
    }
    EXPECT_EQ(opened, 0);
    // The same hook now does run, which shows that the 0 above was not due to a hook that never
    // fires.
    FocusIn(page.Text2[0]);
    page.CommandSpecial->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(page.Text2[0]->text(), "11");
}

// Checks the two rules as plain functions, without a page or its data. They work on the shown
// symbols "*" and "#", not on the stored E and F.
TEST(DtmfCodeRules, SeparatorAndOwnIdRewriting) {
    struct Case {
        QString text;
        QString afterSeparatorA;  // separator becomes "A", own ID 123
        QString afterOwnId987;    // separator "*", own ID becomes 987
    };
    // The two rules part at "456*124", where the separator rule needs the own ID 123, and at
    // "#123", where the ID rule needs the current "*". In "45*6123" the "*" stands one place too
    // early, and "123" has no room for a separator.
    for (const Case& c : {
             Case{"456*123", "456A123", "456*987"},
             Case{"*123", "A123", "*987"},
             Case{"456*124", "456*124", "456*987"},
             Case{"4567123", "4567123", "4567123"},
             Case{"45*6123", "45*6123", "45*6123"},
             Case{"#123", "A123", "#123"},
             Case{"1123", "1123", "1123"},
             Case{"", "", ""},
             Case{"123", "123", "123"},
         }) {
        EXPECT_EQ(ReplaceDtmfSeparator(c.text, "A", "123"), c.afterSeparatorA)
            << c.text.toStdString();
        EXPECT_EQ(ReplaceDtmfOwnId(c.text, "*", "987"), c.afterOwnId987) << c.text.toStdString();
    }
}

}  // namespace
}  // namespace meridant::test

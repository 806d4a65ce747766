// The 5-tone block in the page's controls and grid and back: a round trip that keeps the
// configuration, stored values outside their lists, the kinds of code-list entries, the own-ID
// rule, and OK and Cancel with what each leaves in the configuration.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "fivetone/fivetone_page.h"
#include "fivetone_fixture.h"
#include "model/channel_table.h"
#include "model/data_files.h"
#include "platform/controls.h"

namespace meridant::test {
namespace {

using FiveTonePageBinding = FiveToneTest;

// A varied 5-tone block, every value inside its list and every code in stored form.
void FillVariedBlock() {
    // Several fields hold steps, not the number shown: DelaySetting1 255 appears as 2550,
    // PostPauseDelay 250 as 2500 and TimeSetting1 123 as 12.3. Durations such as 45 or 33 are
    // stored as shown.
    FiveToneBlock& f = CurData.SettingsData.FiveTone;
    f.DecodeResponse = 2;
    f.Standard = 9;
    f.ToneDuration = 45;
    f.TimeSetting1 = 123;
    f.DelaySetting1 = 255;
    f.DelaySetting2 = 7;
    f.PauseSetting = 75;
    f.FirstDigitDelay = 33;
    f.PauseTime = 0;
    f.PauseCode = 13;
    f.PostPauseDelay = 250;
    f.SideTone = 1;
    // The decode time lies in CurData outside SettingsData, so a comparison of the settings block
    // alone does not cover it.
    CurData.FiveToneDecodeTime = 200;
    f.Bot.Code = QStringLiteral("E612345");
    // The length has to match the code, here seven characters. OK stores the code's own length, so
    // a mismatch would show up as a change in the round trip.
    f.Bot.CodeLen = 7;
    f.Bot.Standard = 14;
    f.Bot.Duration = 33;
    f.Eot.Code = QStringLiteral("1E2E312345");
    f.Eot.CodeLen = 10;
    f.Eot.Standard = 3;
    f.Eot.Duration = 100;
    // The values are function, response, code length, code and name. The kill code (function 3)
    // needs the wake code (function 5) in the next element, or OK shows Eo60300 and refuses.
    // Response 2 is the one both functions select.
    f.Special[0] = FiveToneSpecial{3, 2, 3, QStringLiteral("123"), QStringLiteral("KILL")};
    f.Special[1] = FiveToneSpecial{5, 2, 3, QStringLiteral("456"), QStringLiteral("WAKE")};
    f.Special[6] =
        FiveToneSpecial{1, 1, 12, QStringLiteral("0123456789AB"), QStringLiteral("CALL")};
}

TEST_F(FiveTonePageBinding, OpenAndOkKeepsTheConfiguration) {
    FillVariedBlock();
    // The arguments are index, code, standard, duration and name. The index counts from 0, and the
    // entry appears in grid row index + 1.
    SetEntry(0, QStringLiteral("1E2E312345"), 6, 100, QStringLiteral("ANI"));
    SetEntry(1, QStringLiteral("E1E2345E4142"), 2, 40, QStringLiteral("DATA"));
    SetEntry(2, QStringLiteral("E612345"), 0, 70, QStringLiteral("PTT"));
    SetEntry(3, QStringLiteral("1E2"), 14, 33, QStringLiteral("NAME7CH"));
    SetEntry(99, QStringLiteral("12345A12345"), 10, 99);
    // Takes the filled data as the state that IsDataModified compares with. It has to come after
    // the last SetEntry, and the assertion proves that a later difference comes from the page.
    CopyDataToFileImage();
    ASSERT_FALSE(IsDataModified());

    Frm5Tone page;
    EXPECT_EQ(page.Combo1[1]->currentText(), "EEA");
    EXPECT_EQ(page.Combo1[5]->currentText(), "12.3");
    EXPECT_EQ(page.Combo1[4]->currentText(), "2550");
    EXPECT_EQ(page.Combo1[7]->currentText(), "75");
    EXPECT_EQ(page.Combo1[10]->currentText(), "D");
    // The pause time can be chosen because the pause code is 13; with pause code 0 this list is
    // disabled.
    EXPECT_TRUE(page.Combo1[9]->isEnabled());
    EXPECT_EQ(page.Combo1[11]->currentText(), "2000");
    EXPECT_EQ(page.Combo1[12]->currentText(), "2500");
    EXPECT_TRUE(page.Check1->isChecked());
    EXPECT_EQ(page.Text4[1]->text(), "1E2E312345");
    EXPECT_EQ(page.Combo5[0]->currentText(), "33");
    page.CommandOK_Click();

    EXPECT_EQ(page.result(), QDialog::Accepted);
    // OK writes the controls back into the configuration, so any value that does not survive
    // display and reading back shows up here as a modification.
    EXPECT_FALSE(IsDataModified());
    EXPECT_EQ(Five().Entries[3].Name.Trimmed(), "NAME7CH");
    EXPECT_EQ(Five().Entries[99].Code.Trimmed(), "12345A12345");
    EXPECT_EQ(Five().Special[6].CodeLen, 12);
}

TEST_F(FiveTonePageBinding, StoredValuesOutsideTheirListsAreCorrected) {
    // Each case stores a bad value, reads what the page shows for it, and reads the field again
    // after OK. The shown text and the saved number are separate because many lists show a
    // multiple of the stored value or a name.
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<QString(Frm5Tone&)> shown;
        const char* expectShown;
        std::function<int()> saved;
        int expectSaved;
    };
    // The lambdas capture this reference and use it after later calls of NewData, so the test
    // relies on the block staying at the same place in memory.
    FiveToneBlock& f = Five();
    // The replacement value differs by field. Durations go to 70, DelaySetting1 and
    // FirstDigitDelay go to 1, shown as 10, and the other lists go to 0. Some cases sit just past
    // a value that the round trip accepts, such as 76 after 75 and 201 after 200.
    const std::vector<Case> cases = {
        {"tone duration 0", [&] { f.ToneDuration = 0; },
         [](Frm5Tone& p) { return p.Combo1[3]->currentText(); }, "70",
         [&] { return int(f.ToneDuration); }, 70},
        {"pause code 14", [&] { f.PauseCode = 14; },
         [](Frm5Tone& p) {
             // Joins two controls in one text: the pause code, then + or - for whether the pause
             // time is enabled. Code 14 falls back to item 0, which also disables the pause time,
             // hence E1755-.
             return p.Combo1[10]->currentText() + (p.Combo1[9]->isEnabled() ? "+" : "-");
         },
         "E1755-", [&] { return int(f.PauseCode); }, 0},
        {"off-or-value 3", [&] { f.PauseSetting = 3; },
         [](Frm5Tone& p) { return p.Combo1[7]->currentText(); }, "E1755",
         [&] { return int(f.PauseSetting); }, 0},
        {"off-or-value 76", [&] { f.PauseSetting = 76; },
         [](Frm5Tone& p) { return p.Combo1[7]->currentText(); }, "E1755",
         [&] { return int(f.PauseSetting); }, 0},
        {"time A 0", [&] { f.DelaySetting1 = 0; },
         [](Frm5Tone& p) { return p.Combo1[4]->currentText(); }, "10",
         [&] { return int(f.DelaySetting1); }, 1},
        {"tenths 251", [&] { f.TimeSetting1 = 251; },
         [](Frm5Tone& p) { return p.Combo1[5]->currentText(); }, "0.0",
         [&] { return int(f.TimeSetting1); }, 0},
        {"first-digit delay 300", [&] { f.FirstDigitDelay = 300; },
         [](Frm5Tone& p) { return p.Combo1[8]->currentText(); }, "10",
         [&] { return int(f.FirstDigitDelay); }, 1},
        {"pause time 256", [&] { f.PauseTime = 256; },
         [](Frm5Tone& p) { return p.Combo1[9]->currentText(); }, "0",
         [&] { return int(f.PauseTime); }, 0},
        {"delay after pause -1", [&] { f.PostPauseDelay = -1; },
         [](Frm5Tone& p) { return p.Combo1[12]->currentText(); }, "0",
         [&] { return int(f.PostPauseDelay); }, 0},
        {"decode time 201", [] { CurData.FiveToneDecodeTime = 201; },
         [](Frm5Tone& p) { return p.Combo1[11]->currentText(); }, "0",
         [] { return int(CurData.FiveToneDecodeTime); }, 0},
        {"decode response 5", [&] { f.DecodeResponse = 5; },
         [](Frm5Tone& p) { return p.Combo1[2]->currentText(); }, "Eo60057",
         [&] { return int(f.DecodeResponse); }, 0},
        {"standard 20", [&] { f.Standard = 20; },
         [](Frm5Tone& p) { return p.Combo1[1]->currentText(); }, "ZVEI1",
         [&] { return int(f.Standard); }, 0},
        {"begin duration 120", [&] { f.Bot.Duration = 120; },
         [](Frm5Tone& p) { return p.Combo5[0]->currentText(); }, "70",
         [&] { return int(f.Bot.Duration); }, 70},
        {"begin standard 15", [&] { f.Bot.Standard = 15; },
         [](Frm5Tone& p) { return p.Combo4[0]->currentText(); }, "ZVEI1",
         [&] { return int(f.Bot.Standard); }, 0},
        {"end code longer than the radio holds",
         [&] {
             // Thirty digits with a matching length of 30: the box shows the first 24, and OK
             // stores 24 as the length.
             f.Eot.Code = QString(30, QLatin1Char('1'));
             f.Eot.CodeLen = 30;
         },
         [](Frm5Tone& p) { return p.Text4[1]->text(); }, "111111111111111111111111",
         [&] { return int(f.Eot.CodeLen); }, 24},
        {"entry duration 20", [&] { SetEntry(4, QStringLiteral("123"), 0, 20); },
         [](Frm5Tone& p) { return p.MSHFlexGrid1->TextMatrix(5, 4); }, "70",
         [&] { return int(f.Entries[4].Duration); }, 70},
        {"entry standard 15", [&] { SetEntry(4, QStringLiteral("123"), 15, 50); },
         [](Frm5Tone& p) { return p.MSHFlexGrid1->TextMatrix(5, 3); }, "ZVEI1",
         [&] { return int(f.Entries[4].Standard); }, 0},
        {"plain code longer than its length",
         [&] {
             SetEntry(4, QStringLiteral("12345"));
             // Set after SetEntry so that the wrong length stands. The cell shows three digits,
             // 123, but the entry keeps 12345 and OK corrects the length to 5.
             f.Entries[4].CodeLen = 3;
         },
         [](Frm5Tone& p) { return p.MSHFlexGrid1->TextMatrix(5, 2); }, "123",
         [&] { return int(f.Entries[4].CodeLen); }, 5},
        {"plain code shorter than its length",
         [&] {
             SetEntry(4, QStringLiteral("12"));
             // A length beyond the code pads the cell with E up to four characters, 12EE. The
             // padding is for display only: OK saves length 2.
             f.Entries[4].CodeLen = 4;
         },
         [](Frm5Tone& p) { return p.MSHFlexGrid1->TextMatrix(5, 2); }, "12EE",
         [&] { return int(f.Entries[4].CodeLen); }, 2},
        {"empty entry holding a standard and a name",
         [&] {
             SetEntry(4, QString(), 5, 40, QStringLiteral("OLD"));
             // The Empty mark outweighs the values left in the entry: standard 5, duration 40 and
             // the name OLD must be neither shown nor kept.
             f.Entries[4].Empty = 1;
         },
         [](Frm5Tone& p) {
             const FlexGrid* g = p.MSHFlexGrid1;
             // Standard, duration and name in one text; the name is blank, so it ends with a bar.
             // The saved value packs two fields as standard * 1000 + duration: 5 and 40 would give
             // 5040, while the expected 70 means standard 0 and duration 70.
             return g->TextMatrix(5, 3) + "|" + g->TextMatrix(5, 4) + "|" + g->TextMatrix(5, 5);
         },
         "ZVEI1|70|", [&] { return f.Entries[4].Standard * 1000 + f.Entries[4].Duration; }, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewData();
        // Needed for OK to accept, since an own ID that is not five digits is refused.
        SetOwnId(QStringLiteral("12345"));
        c.store();
        // The page is built but not shown, so the case with the long end code brings up no
        // warning.
        Frm5Tone page;
        EXPECT_EQ(c.shown(page), QString::fromLatin1(c.expectShown));
        page.CommandOK_Click();
        // Stops the test here on failure, because the saved value says nothing about the
        // correction if OK was refused.
        ASSERT_EQ(page.result(), QDialog::Accepted);
        EXPECT_EQ(c.saved(), c.expectSaved);
    }
    // Belongs to the last case, the empty entry: OK has removed the name OLD. This works only
    // while that case stays at the end of the table.
    EXPECT_EQ(f.Entries[4].Name.Trimmed(), "");
}

// Begin and end codes longer than the 24 digits the radio holds, from a data file: the boxes
// show their first 24 digits, OK stores these, and one warning names what was cut once the
// page is shown. Loaded without being shown, as the printed report does, the page says nothing.
TEST_F(FiveTonePageBinding, LongBeginAndEndCodesKeepWhatTheRadioHolds) {
    // Forty digits in four groups of ten, each ending in a different letter, so a cut at a wrong
    // place gives a different text. The first 24 are two whole groups and 1234.
    const QString digits = QStringLiteral("123456789A123456789B123456789C123456789D");
    const char* first24 = "123456789A123456789B1234";
    struct Case {
        const char* what;
        int botDigits;  // the first digits of `digits`
        int botLen;
        int eotDigits;
        int eotLen;
        const char* botShown;  // in the box and stored by OK
        const char* eotShown;
        const char* warning;  // nullptr: none
    };
    // Length 60 is above 40, so the code's own 30 digits count and are cut to 24. Ten digits with
    // length 30 are padded with E to 30 and then cut to 24, which still brings the warning. Seven
    // digits with length 3 show 123 without a warning, because nothing beyond 24 digits was lost.
    const Case cases[] = {
        {"begin code of 30 digits", 30, 30, 7, 7, first24, "1234567", "E9130"},
        {"end code of 40 digits", 7, 7, 40, 40, "1234567", first24, "E9131"},
        {"both codes of 25 digits, one warning", 25, 25, 25, 25, first24, first24, "E9132"},
        {"a length above 40 is taken from the code", 30, 60, 7, 7, first24, "1234567", "E9130"},
        {"a short code padded to a long length", 10, 30, 7, 7, "123456789AEEEEEEEEEEEEEE",
         "1234567", "E9130"},
        {"codes the radio holds", 24, 24, 7, 3, first24, "123", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewData();
        SetOwnId(QStringLiteral("12345"));
        Five().Bot.Code = digits.left(c.botDigits);
        Five().Bot.CodeLen = static_cast<uint8_t>(c.botLen);
        Five().Eot.Code = digits.left(c.eotDigits);
        Five().Eot.CodeLen = static_cast<uint8_t>(c.eotLen);
        const QString botShown = QString::fromLatin1(c.botShown);
        const QString eotShown = QString::fromLatin1(c.eotShown);
        // Created before the page, so that a message shown while the page loads would be counted
        // by the check for 0 below.
        MsgBoxScript script;
        Frm5Tone page;
        EXPECT_EQ(page.Text4[0]->text(), botShown);
        EXPECT_EQ(page.Text4[1]->text(), eotShown);
        EXPECT_EQ(script.ShownCount(), 0);
        // The message is expected only from here on, after the check that loading alone stayed
        // silent.
        if (c.warning)
            script.Expect(QString::fromLatin1(c.warning), MsgResult::OK, MsgButtons::OK,
                          MsgIcon::Exclamation);
        ShowActive(&page);
        script.VerifyDone();
        // The count stays at one even when both codes are cut: E9132 stands for the two together,
        // in place of E9130 and E9131.
        EXPECT_EQ(script.ShownCount(), c.warning ? 1 : 0);
        page.CommandOK_Click();
        ASSERT_EQ(page.result(), QDialog::Accepted);
        EXPECT_EQ(Five().Bot.Code.Trimmed(), botShown);
        // Begin and end codes are stored as the box shows them, so the end code 1234567 with
        // length 3 becomes 123. List entries behave differently: they keep their whole code and
        // have the length corrected.
        EXPECT_EQ(Five().Bot.CodeLen, botShown.size());
        EXPECT_EQ(Five().Eot.Code.Trimmed(), eotShown);
        EXPECT_EQ(Five().Eot.CodeLen, eotShown.size());
    }

    // Cancel keeps the whole code.
    NewData();
    // The cut happens only in the box. The configuration still holds the 30 digits after the
    // warning, and they are lost only if OK is pressed.
    Five().Eot.Code = digits.left(30);
    Five().Eot.CodeLen = 30;
    {
        MsgBoxScript script;
        script.Expect(QStringLiteral("E9131"));
        Frm5Tone page;
        ShowActive(&page);
        page.CommandCancel_Click();
    }
    EXPECT_EQ(Five().Eot.Code.Trimmed(), digits.left(30));
    EXPECT_EQ(Five().Eot.CodeLen, 30);
}

// List entries whose stored length disagrees with their code: the cell shows the code cut or
// padded to that length (a length the field cannot have is taken from the code), the entry
// keeps its code, and OK gives it the code's own length.
TEST_F(FiveTonePageBinding, AnEntryWhoseLengthDisagreesWithItsCodeKeepsItsCode) {
    struct Case {
        int index;
        const char* code;
        int storedLen;
        const char* cell;
    };
    // Length 60 is one the field cannot have, so all five digits show; 3 cuts the seven digits to
    // 987; 4 pads the two digits to 12EE.
    const Case cases[] = {
        {4, "12345", 60, "12345"},
        {5, "9876543", 3, "987"},
        {6, "12", 4, "12EE"},
    };
    for (const Case& c : cases) {
        SetEntry(c.index, QString::fromLatin1(c.code), 0, 70, QStringLiteral("N"));
        // Written after SetEntry so that the wrong length is the one the page finds.
        Five().Entries[static_cast<size_t>(c.index)].CodeLen = static_cast<uint8_t>(c.storedLen);
    }
    Frm5Tone page;
    ShowActive(&page);
    FlexGrid* grid = page.MSHFlexGrid1;
    for (const Case& c : cases)
        EXPECT_EQ(grid->TextMatrix(c.index + 1, 2), QString::fromLatin1(c.cell)) << c.code;
    // Row 5 is entry 4. Column 5 holds the name and opens Text6, column 3 holds the standard and
    // opens Combo2.
    ClickCell(grid, 5, 5);  // the entry with length 60 opens its editors
    EXPECT_FALSE(page.Text6->isHidden());
    ClickCell(grid, 5, 3);
    EXPECT_FALSE(page.Combo2->isHidden());

    page.CommandOK_Click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    for (const Case& c : cases) {
        const FiveToneEntry& e = Five().Entries[static_cast<size_t>(c.index)];
        EXPECT_EQ(e.Empty, 0) << c.code;
        EXPECT_EQ(e.Code.Trimmed(), QString::fromLatin1(c.code));
        // The length comes from the code and not from the cell: 5, 7 and 2, where the cells show
        // 5, 3 and 4 characters.
        EXPECT_EQ(e.CodeLen, qstrlen(c.code)) << c.code;
    }
}

TEST_F(FiveTonePageBinding, ChoosingAStandardShowsItsTonesAndPresetsItsDuration) {
    Frm5Tone page;
    // Pairs each standard list with the duration list it presets: Combo1[1] with Combo1[3] for the
    // page's own setting, Combo4 with Combo5 at index 0 for the begin code and 1 for the end code.
    struct Case {
        QComboBox* standard;
        QComboBox* duration;
        int index;
        const char* name;
        const char* ms;
    };
    // The first two cases use the same pair of lists, so the second has to replace the preset 33
    // with 70. This is also why OK saves standard 7 and duration 70 at the end.
    for (const Case& c : {Case{page.Combo1[1], page.Combo1[3], 14, "EIA", "33"},
                          Case{page.Combo1[1], page.Combo1[3], 7, "CCIR2", "70"},
                          Case{page.Combo4[0], page.Combo5[0], 9, "EEA", "40"},
                          Case{page.Combo4[1], page.Combo5[1], 10, "EURO SIGNAL", "100"}}) {
        Choose(c.standard, c.index);
        EXPECT_EQ(c.duration->currentText(), c.ms) << c.name;
        // The three pairs share one panel, which shows the standard chosen last. Including the
        // line break in the comparison makes sure the first line is the name alone.
        EXPECT_TRUE(page.StandardPanelText().startsWith(QString::fromLatin1(c.name) + "\r\n"));
    }
    Choose(page.Combo1[10], 0);
    EXPECT_FALSE(page.Combo1[9]->isEnabled());
    // The item index is not the stored value: item 3 is saved as pause code 13. Item 0 switches
    // the pause off and disables the pause time, and any choice like this one enables it again.
    Choose(page.Combo1[10], 3);
    EXPECT_TRUE(page.Combo1[9]->isEnabled());
    page.CommandOK_Click();
    EXPECT_EQ(Five().Standard, 7);
    EXPECT_EQ(Five().ToneDuration, 70);
    EXPECT_EQ(Five().Bot.Duration, 40);
    EXPECT_EQ(Five().Eot.Standard, 10);
    EXPECT_EQ(Five().PauseCode, 13);
}

TEST_F(FiveTonePageBinding, EnterInTheBoxesMovesOnWithoutClosingThePage) {
    Frm5Tone page;
    ShowActive(&page);
    for (QWidget* box : std::initializer_list<QWidget*>{page.Text2, page.Text4[0], page.Text4[1],
                                                        page.Text5, page.Text7}) {
        // In a QDialog, Enter normally presses the default button, which could close the page in
        // the middle of typing, so the boxes have to handle the key themselves.
        box->setFocus();
        PressEnter(box);
        EXPECT_FALSE(page.isHidden()) << box->objectName().toStdString();
    }
    page.Text2->setFocus();
    PressEnter(page.Text2);
    // The own-ID box lets the focus go because it holds a valid ID; a short one would bring up a
    // message and take the focus back.
    EXPECT_FALSE(page.Text2->hasFocus());
    page.Text4[0]->setFocus();
    // Becomes 1EA: the second 1 repeats the digit before it and is stored as E, and the a turns
    // into upper case.
    TypeText(page.Text4[0], QStringLiteral("11a"));
    page.Text5->setFocus();  // leaving the box puts the code into its stored form
    EXPECT_EQ(page.Text4[0]->text(), "1EA");
}

TEST_F(FiveTonePageBinding, KindsOfCodeListEntries) {
    // Ends in the own ID 12345, which makes it an ANI row. The cell shows only the part in front,
    // with the repeat mark E resolved: 1E2E3 appears as 11223.
    SetEntry(0, QStringLiteral("1E2E312345"));
    SetEntry(1, QStringLiteral("7"));  // a single digit after an ANI row is plain
    SetEntry(2, QStringLiteral("E1E2345E4142"));
    // Holds a placeholder in place of the digits. The row is a PTTID with an empty code cell, and
    // OK writes the own ID in: E612345, seven characters.
    SetEntry(3, QStringLiteral("E6SelfID"));
    SetEntry(4, QStringLiteral("12345A12345"));
    SetEntry(5, QStringLiteral("E2E4680"));  // tied to the own ID, shown plain
    Frm5Tone page;
    const FlexGrid* grid = page.MSHFlexGrid1;
    const QStringList kinds = {"ANI", "", "Eo60073", "PTTID", "ANI", ""};
    const QStringList codes = {"11223", "7", "12345        Eo60084AB", "", "12345A", "E2E4680"};
    // Grid row r shows entry r - 1, and the two expected lists are indexed like the entries.
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(grid->TextMatrix(r, 1), kinds[r - 1]) << r;
        EXPECT_EQ(grid->TextMatrix(r, 2), codes[r - 1]) << r;
    }
    page.CommandOK_Click();
    EXPECT_EQ(Five().Entries[3].Code.Trimmed(), "E612345");
    EXPECT_EQ(Five().Entries[3].CodeLen, 7);
    // Although the row looks plain, OK replaces the five characters after E2 with the own ID, so
    // E2E4680 becomes E212345.
    EXPECT_EQ(Five().Entries[5].Code.Trimmed(), "E212345");
}

TEST_F(FiveTonePageBinding, ChangingTheOwnIdRewritesTheCodesThatCarryIt) {
    // The first three entries and the begin and end codes end in the own ID 12345 and have to
    // follow a change. The fourth, 5E51212, does not carry it and has to stay as it is.
    SetEntry(0, QStringLiteral("9876512345"));
    SetEntry(1, QStringLiteral("E612345"));
    SetEntry(2, QStringLiteral("1E2E312345"));
    SetEntry(3, QStringLiteral("5E51212"));
    Five().Bot.Code = QStringLiteral("E612345");
    Five().Bot.CodeLen = 7;
    Five().Eot.Code = QStringLiteral("12345B12345");
    Five().Eot.CodeLen = 11;
    Frm5Tone page;
    ShowActive(&page);
    Choose(page.Combo1[1], 14);  // EIA into the standards panel
    page.Text2->setFocus();
    TypeOver(page.Text2, QStringLiteral("24680"));
    page.Combo1[3]->setFocus();  // leaving the box applies the new own ID
    // Showing the block again changes no standard, so the panel keeps the one chosen last.
    EXPECT_TRUE(page.StandardPanelText().startsWith("EIA\r\n"));

    const FlexGrid* grid = page.MSHFlexGrid1;
    EXPECT_EQ(grid->TextMatrix(1, 1), "ANI");
    // The cell leaves out the own ID, so its text is the same before and after the change; only
    // the stored code shows the new digits.
    EXPECT_EQ(grid->TextMatrix(1, 2), "98765");
    EXPECT_EQ(grid->TextMatrix(2, 1), "PTTID");
    EXPECT_EQ(grid->TextMatrix(3, 2), "11223");
    EXPECT_EQ(grid->TextMatrix(4, 2), "5E51212");
    EXPECT_EQ(page.Text4[0]->text(), "E624680");
    // Only the own ID at the end is replaced. The same digits 12345 in front of the B belong to
    // the code itself and stay.
    EXPECT_EQ(page.Text4[1]->text(), "12345B24680");
    EXPECT_EQ(Work().OwnId.Trimmed(), "24680");
    EXPECT_EQ(Five().OwnId.Trimmed(), "12345");  // only OK takes it into the configuration

    page.CommandOK_Click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(Five().OwnId.Trimmed(), "24680");
    EXPECT_EQ(Five().Entries[0].Code.Trimmed(), "9876524680");
    EXPECT_EQ(Five().Entries[1].Code.Trimmed(), "E624680");
    EXPECT_EQ(Five().Entries[2].Code.Trimmed(), "1E2E324680");
    // Five digits replace five digits, so the length stays at 10.
    EXPECT_EQ(Five().Entries[2].CodeLen, 10);
    EXPECT_EQ(Five().Entries[3].Code.Trimmed(), "5E51212");
    EXPECT_EQ(Five().Bot.Code.Trimmed(), "E624680");
    EXPECT_EQ(Five().Eot.Code.Trimmed(), "12345B24680");
}

TEST_F(FiveTonePageBinding, AShortOwnIdIsRefusedWhenTheBoxIsLeft) {
    // With no own ID stored, the check below can tell that the refused digits were not taken over.
    SetOwnId(QString());
    Frm5Tone page;
    ShowActive(&page);
    page.Text2->setFocus();
    TypeText(page.Text2, QStringLiteral("12a3"));
    // The box accepts digits only: the a is dropped, which leaves three digits, two short of a
    // valid ID.
    EXPECT_EQ(page.Text2->text(), "123");
    {
        MsgBoxScript script;
        // The expectation has to be in place before the focus moves, because leaving the box is
        // what brings up the message.
        script.Expect(QStringLiteral("E-900C"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        page.Combo1[3]->setFocus();
        Settle();
        script.VerifyDone();
    }
    // The refusal puts the user back in the box, and the working copy keeps its empty ID rather
    // than the partial 123.
    EXPECT_TRUE(page.Text2->hasFocus());
    EXPECT_EQ(Work().OwnId.Trimmed(), "");
    {
        MsgBoxScript script;  // leaving with Cancel asks nothing
        // Moving to the Cancel button must skip the check, or a user with a short ID could not
        // leave the page without correcting it first.
        page.CommandCancel->setFocus();
        Settle();
    }
}

// A click on OK with a short own ID in the box, quick or slow: the box's own check stands back
// for OK, which shows the message once and returns the focus to the box.
TEST_F(FiveTonePageBinding, AClickOnOkWithAShortOwnIdShowsTheMessageOnce) {
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow click" : "quick click");
        Frm5Tone page;
        ShowActive(&page);
        page.Text2->setFocus();
        TypeOver(page.Text2, QStringLiteral("123"));
        MsgBoxScript script;
        // Events go on being handled while the message is up, which gives a pending check of the
        // own-ID box the chance to show a second message. Without this the count of one would
        // prove less.
        script.RunEventsWhileShown();
        script.Expect(QStringLiteral("E-900C"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        // Clicks through the window and not by calling CommandOK_Click, so the own-ID box loses
        // the focus as it does for a user and its check competes with OK.
        ClickThroughWindow(page.CommandOK, slow);
        script.VerifyDone();
        EXPECT_EQ(script.ShownCount(), 1);
        EXPECT_TRUE(page.Text2->hasFocus());
        EXPECT_NE(page.result(), QDialog::Accepted);
        EXPECT_EQ(Five().OwnId.Trimmed(), "12345");
    }
}

TEST_F(FiveTonePageBinding, OkRefusesAnOwnIdThatIsNotFiveDigits) {
    // The empty ID and one a single digit short of five are both refused.
    for (const QString& id : {QString(), QStringLiteral("1234")}) {
        SetOwnId(id);
        // Copies the whole of CurData and not just the settings block, so the comparison below
        // also covers the decode time.
        const RadioData before = CurData;
        Frm5Tone page;
        MsgBoxScript script;
        script.Expect(QStringLiteral("E-900C"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        page.CommandOK_Click();
        script.VerifyDone();
        EXPECT_NE(page.result(), QDialog::Accepted);
        EXPECT_TRUE(CurData == before);
    }
}

TEST_F(FiveTonePageBinding, CancelWritesNothingButALeftOwnIdBoxHasStoredTheDecodeTime) {
    // Starts from a value other than the 9 chosen below, so a stored choice can be told from an
    // untouched field.
    CurData.FiveToneDecodeTime = 2;
    const SettingsBlock before = CurData.SettingsData;
    {
        Frm5Tone page;
        Choose(page.Combo1[3], 5);
        Choose(page.Combo1[11], 9);
        // Called directly because the page is not shown and gets no focus events. With a valid ID
        // in the box, this step writes the chosen decode time straight into CurData, while the
        // other edits stay in the working copy.
        page.Text2_LostFocus();  // the own-ID box left holding five digits
        page.CommandCancel_Click();
        EXPECT_EQ(page.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(CurData.SettingsData == before);
    // Cancel drops the working copy but does not take back the decode time, which lies outside the
    // settings block.
    EXPECT_EQ(CurData.FiveToneDecodeTime, 9);
    Frm5Tone again;
    // A page opened afterwards loads from the configuration, so the tone duration chosen in the
    // cancelled page is gone.
    EXPECT_EQ(again.Combo1[3]->currentText(), "70");
}

TEST_F(FiveTonePageBinding, OkRefusedByTheInformationCodesThenCancelKeepsTheBlock) {
    SetSpecial(1, 3, QStringLiteral("123"));  // a kill code without a wake code
    const SettingsBlock before = CurData.SettingsData;
    {
        Frm5Tone page;
        // Changes one value outside the settings block and, in the next line, one inside it, since
        // the two end differently after the refusal.
        Choose(page.Combo1[11], 10);
        Choose(page.Combo1[1], 6);
        MsgBoxScript script;
        script.Expect(QStringLiteral("Eo60300"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
        page.CommandOK_Click();
        script.VerifyDone();
        EXPECT_NE(page.result(), QDialog::Accepted);
        page.CommandCancel_Click();
    }
    EXPECT_TRUE(CurData.SettingsData == before);
    // The decode time is in CurData by the time the page closes, although OK was refused and
    // Cancel followed; the standard chosen beside it was dropped.
    EXPECT_EQ(CurData.FiveToneDecodeTime, 10);
}

TEST_F(FiveTonePageBinding, OkRepairsTheReferencesToEmptiedEntries) {
    SetEntry(2, QStringLiteral("222"));
    SetEntry(5, QStringLiteral("555"));
    // Two references point at entry 5, which is emptied below: the first channel and the alarm.
    // The second channel points at entry 2, which stays, and must not be changed by the repair.
    Channels[0].SignalType = 3;
    Channels[0].FiveToneCode = 5;
    Channels[1].SignalType = 3;
    Channels[1].FiveToneCode = 2;
    CurData.SettingsData.Alarm.IdSignalType = 2;
    CurData.SettingsData.Alarm.IdCode = 5;
    Frm5Tone page;
    page.MSHFlexGrid1->SetCurrentCell(6, 2);  // entry 5's code
    // Without the open editor, the typing below would not reach the entry and the later checks
    // would mean nothing.
    ASSERT_FALSE(page.Text3->isHidden());
    // Deleting the code is what empties the entry. The editor is still open when OK runs, so the
    // change has to be in the block before the references are repaired.
    TypeOver(page.Text3, QString());
    page.CommandOK_Click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(Five().Entries[5].Empty, 1);
    // The reference moves from the emptied entry 5 to entry 2, the other entry this test fills.
    EXPECT_EQ(Channels[0].FiveToneCode, 2);
    EXPECT_EQ(Channels[1].FiveToneCode, 2);
    EXPECT_EQ(CurData.SettingsData.Alarm.IdCode, 2);
    // The repair changes channel data that the main window lists, so the window is told to show
    // its list again, and only once for the whole OK.
    EXPECT_EQ(mainWindow_.Count("ReShowListByData"), 1);
}

}  // namespace
}  // namespace meridant::test

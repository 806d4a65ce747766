// The batch editor before a run: its item rows and the item file, its option lists and
// captions, and the range, step, frequency, name and tone boxes with their rules.
#include "channels/batch_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "channel_fixture.h"
#include "channels/batch_items.h"

namespace meridant::test {
namespace {

// Shared ground for the dialog tests. The item flags, the model name, the channel data and the
// band limits are globals that the dialog reads as it is built, so a test must set them before it
// constructs FrmCHBatch.
class BatchDialogTest : public ChannelEditorTest {
protected:
    void SetUp() override {
        ChannelEditorTest::SetUp();
        // The flag array outlives a single test. Zeroing it first means that a flag found set
        // afterwards was set by the load below.
        BatchFunFlags.fill(0);
        LoadBatchFunFile();  // no file yet: every item but the compander
    }
    // An unreadable file gives the text "none", which is shorter than a full record, so a
    // comparison with an expected record fails with a readable value.
    QByteArray File() const {
        return folder_->ReadFile(QStringLiteral("BatchFun.ini")).value_or(QByteArray("none"));
    }
    // Copies the first kBatchItemCount flag bytes into a QByteArray, so flags and file content can
    // be compared with the same expected record. The copy does not follow later changes of the
    // flags.
    static QByteArray Flags() {
        return QByteArray(reinterpret_cast<const char*>(BatchFunFlags.data()), kBatchItemCount);
    }
};

// ---- Items and the item file ---------------------------------------------------------------

TEST_F(BatchDialogTest, EveryItemButTheCompanderIsOfferedAtFirst) {
    FrmCHBatch dialog;
    for (int i = 0; i < kBatchItemCount; ++i) {
        // Item 15, the compander, is the one box expected to be unticked.
        EXPECT_EQ(dialog.Check2[static_cast<size_t>(i)]->isChecked(), i != 15) << i;
    }
    // The dialog is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the control itself was hidden, and that works without a window.
    EXPECT_TRUE(dialog.Check2[15]->isHidden());
    EXPECT_TRUE(dialog.Check1[1]->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{
             dialog.Text2[0], dialog.Combo1[0], dialog.Text2[7], dialog.Check1[0], dialog.Check1[4],
             dialog.Text3, dialog.Combo1[10]}) {
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    }
    // The own-ID row belongs to no item and is never shown.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.Label3[5], dialog.Text2[10],
                                                      dialog.Text2[11], dialog.Option8[0]}) {
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    }
    // The value panel is shown first.
    EXPECT_FALSE(dialog.ItemPanelShown);
    EXPECT_FALSE(dialog.Frame1->isHidden());
    EXPECT_TRUE(dialog.Frame2->isHidden());
}

TEST_F(BatchDialogTest, NoItemOfferedShowsNoRow) {
    // A full record of zeros switches every item off. It has to be loaded before the dialog is
    // built, because the rows are laid out from the flags at that moment.
    ASSERT_TRUE(folder_->WriteFile("BatchFun.ini", QByteArray(kBatchItemCount, '\0')));
    LoadBatchFunFile();
    FrmCHBatch dialog;
    // Only direct children are looked at. The inner widgets of a combo box have a hidden state of
    // their own that says nothing about the row.
    for (QWidget* w :
         dialog.Frame1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    }
    // These controls belong to no item, so they stay available even when every row is gone.
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog.Option1[0], dialog.Text1[0], dialog.Check4,
                                         dialog.CommandApply, dialog.CommandFun}) {
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    }
    EXPECT_EQ(File(), QByteArray(kBatchItemCount, '\0'));
}

TEST_F(BatchDialogTest, AnyNonZeroByteOffersItsItemAndIsWrittenBackAsOne) {
    QByteArray stored(kBatchItemCount, '\0');
    // Byte 3 holds 2 to show that a value other than 1 also counts as set. Byte 15 holds 1 to show
    // that a stored compander flag is dropped.
    stored[3] = 2;
    stored[15] = 1;
    ASSERT_TRUE(folder_->WriteFile("BatchFun.ini", stored));
    LoadBatchFunFile();
    FrmCHBatch dialog;
    EXPECT_TRUE(dialog.Check2[3]->isChecked());
    EXPECT_FALSE(dialog.Check2[15]->isChecked());
    QByteArray expected(kBatchItemCount, '\0');
    expected[3] = 1;
    // After loading and opening, the 2 has become 1 and byte 15 has become 0, both in memory and
    // in the file.
    EXPECT_EQ(Flags(), expected);
    EXPECT_EQ(File(), expected);

    // Any later change writes the whole record, the compander's byte as 0.
    dialog.Check2[7]->setChecked(true);
    expected[7] = 1;
    EXPECT_EQ(File(), expected);
}

TEST_F(BatchDialogTest, AnItemBoxShowsAndHidesItsRowAndRewritesTheFile) {
    FrmCHBatch dialog;
    dialog.Text2[7]->setText("CH");
    // Item 4 covers a label, two edit boxes and radio buttons, so one item box has to switch
    // several kinds of control together.
    dialog.Check2[4]->setChecked(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog.Label3[4], dialog.Text2[7], dialog.Text2[9],
                                         dialog.Option6[1], dialog.Option7[0]}) {
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    }
    EXPECT_EQ(File().at(4), '\0');
    EXPECT_EQ(BatchFunFlags[4], 0);
    // Ticking the item again brings the row back with the text typed before. Hiding a row must not
    // clear its values.
    dialog.Check2[4]->setChecked(true);
    EXPECT_FALSE(dialog.Text2[7]->isHidden());
    EXPECT_EQ(dialog.Text2[7]->text(), "CH");
    EXPECT_EQ(File().at(4), '\1');

    // Rows keep their places: hiding one moves nothing.
    const QPoint place = dialog.Combo1[4]->pos();
    dialog.Check2[5]->setChecked(false);
    EXPECT_EQ(dialog.Combo1[4]->pos(), place);
}

TEST_F(BatchDialogTest, AFileThatCannotBeWrittenLeavesTheNewFlag) {
    FrmCHBatch dialog;
    // The file has to go first, because mkdir fails while a file of that name exists. The
    // directory that takes its place then makes every write to that path fail.
    ASSERT_TRUE(folder_->Remove("BatchFun.ini"));
    ASSERT_TRUE(QDir(folder_->Path()).mkdir("BatchFun.ini"));
    // The flag in memory and the row on screen follow the click even though the record cannot be
    // saved.
    dialog.Check2[2]->setChecked(false);
    EXPECT_EQ(BatchFunFlags[2], 0);
    EXPECT_TRUE(dialog.Combo1[0]->isHidden());
}

TEST_F(BatchDialogTest, SignallingRowFollowsTheModel) {
    {
        // The fixture's own model shows the type list 5 with the code lists 11 (DTMF) and 13
        // (5Tone). Lists 12 (2Tone) and 14 (MSK) stay hidden although item 8 is on.
        FrmCHBatch dialog;
        EXPECT_FALSE(dialog.Combo1[5]->isHidden());
        EXPECT_FALSE(dialog.Combo1[11]->isHidden());
        EXPECT_FALSE(dialog.Combo1[13]->isHidden());
        EXPECT_TRUE(dialog.Combo1[12]->isHidden());
        EXPECT_TRUE(dialog.Combo1[14]->isHidden());
        dialog.Check2[8]->setChecked(false);
        for (int i : {5, 11, 12, 13, 14})
            EXPECT_TRUE(dialog.Combo1[static_cast<size_t>(i)]->isHidden());
        EXPECT_TRUE(dialog.Label3[9]->isHidden());
        // The flag is global and survives this dialog. Without this tick the second dialog would
        // open with item 8 off and hide all five lists, whatever the model.
        dialog.Check2[8]->setChecked(true);
    }
    // The model is read while the dialog is built, so the name changes between the two dialogs and
    // not under an open one.
    ModelName = QStringLiteral("VIROVI");
    FrmCHBatch dialog;
    for (int i : {5, 11, 12, 13, 14})
        EXPECT_FALSE(dialog.Combo1[static_cast<size_t>(i)]->isHidden());
}

// The scrambler is not offered (its list once stood below the dialog's client area, out of
// sight but on the Tab path): its item box and row stay hidden, though its flag is set.
TEST_F(BatchDialogTest, TheScramblerIsNeverOffered) {
    FrmCHBatch dialog;
    // Flag and visibility are separate here: the box is ticked and the flag is 1, yet neither the
    // box nor its row may appear.
    EXPECT_EQ(BatchFunFlags[12], 1);
    EXPECT_TRUE(dialog.Check2[12]->isChecked());
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog.Check2[12], dialog.Label3[13], dialog.Combo1[9]}) {
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    }
}

// Every control the offered items show lies inside the dialog, and Tab reaches no control the
// user cannot see.
TEST_F(BatchDialogTest, OfferedRowsLieInsideTheDialogAndTabReachesOnlyWhatIsSeen) {
    FrmCHBatch dialog;
    // The window must really be shown and active. Otherwise isVisible() is false for every control
    // and the keyboard focus does not move.
    ShowActive(dialog);
    const QRect inside = dialog.rect();
    std::vector<QWidget*> rows;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Keeps the visible direct children of the value panel and leaves out the inner parts of
        // combo boxes.
        if (w->isVisible() && w->parentWidget() == dialog.Frame1) rows.push_back(w);
    }
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_GT(rows.size(), 40u);
    for (QWidget* w : rows) {
        // A control's position counts from its parent frame, so it is mapped to dialog coordinates
        // before it is compared with the dialog's rectangle.
        const QRect place(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(place)) << w->objectName().toStdString();
    }

    dialog.Option1[0]->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> reached;
    // Follows the Tab chain until it returns to the control it started from. The limit of 200 ends
    // the loop if the chain never closes.
    for (int i = 0; i < 200; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!reached.empty() && focus == reached.front()) break;
        reached.push_back(focus);
        KeyClick(focus, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    }
    // A chain that closes after a few controls would satisfy the loop below too easily, so a
    // minimum length is required first.
    EXPECT_GT(reached.size(), 20u);
    for (QWidget* w : reached) {
        const QRect place(w->mapTo(&dialog, QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible() && inside.contains(place)) << w->objectName().toStdString();
    }
}

// Boxes 3 and 4 of Check1 may not both be ticked: ticking one clears the other. Both may be off,
// so clearing one does not tick its partner, and box 0 takes no part in the rule.
TEST_F(BatchDialogTest, ReverseAndTalkaroundBoxesExcludeEachOther) {
    FrmCHBatch dialog;
    dialog.Check1[4]->setChecked(true);
    dialog.Check1[3]->setChecked(true);
    EXPECT_FALSE(dialog.Check1[4]->isChecked());
    dialog.Check1[4]->setChecked(true);
    EXPECT_FALSE(dialog.Check1[3]->isChecked());
    dialog.Check1[4]->setChecked(false);
    EXPECT_FALSE(dialog.Check1[3]->isChecked());
    dialog.Check1[0]->setChecked(true);
    dialog.Check1[3]->setChecked(true);
    EXPECT_TRUE(dialog.Check1[0]->isChecked());
}

TEST_F(BatchDialogTest, SelectAllAndNoneActOnTheVisibleItemBoxes) {
    FrmCHBatch dialog;
    // The button handler is called directly, so the result does not depend on which panel is
    // shown.
    dialog.CommandSelNone_Click();
    QByteArray none(kBatchItemCount, '\0');
    none[12] = 1;  // the scrambler's hidden box keeps its flag
    EXPECT_EQ(Flags(), none);
    EXPECT_EQ(File(), none);
    dialog.CommandSelAll_Click();
    // Every flag is 1 except the compander's, including byte 12, which was already set and which
    // neither button touches.
    QByteArray all(kBatchItemCount, '\1');
    all[15] = 0;
    EXPECT_EQ(Flags(), all);
    EXPECT_EQ(File(), all);
    EXPECT_FALSE(dialog.Check2[15]->isChecked());
}

TEST_F(BatchDialogTest, StartingValuesAndTheEnabledStateOfTheModes) {
    FrmCHBatch dialog;
    EXPECT_EQ(dialog.Text2[0]->text(), "400.00000");
    EXPECT_EQ(dialog.Text2[1]->text(), "0");
    EXPECT_EQ(dialog.Text2[2]->text(), "0.00000");
    EXPECT_EQ(dialog.Text2[3]->text(), "400.00000");
    for (int i : {4, 5, 6, 8, 9, 11}) EXPECT_EQ(dialog.Text2[static_cast<size_t>(i)]->text(), "0");
    EXPECT_EQ(dialog.Text2[10]->text(), "000");
    EXPECT_EQ(dialog.Text2[7]->text(), "");
    EXPECT_EQ(dialog.Text3->text(), "");
    EXPECT_EQ(dialog.Text1[0]->text(), "0");
    EXPECT_EQ(dialog.Text1[1]->text(), "199");
    EXPECT_TRUE(dialog.Check3[2]->isChecked());
    for (QRadioButton* first : {dialog.Option1[0], dialog.Option2[0], dialog.Option3[0],
                                dialog.Option4[0], dialog.Option5[0], dialog.Option6[0],
                                dialog.Option7[0], dialog.Option9[0], dialog.Option10[0]}) {
        EXPECT_TRUE(first->isChecked()) << first->objectName().toStdString();
    }
    // Lists 11 to 14 are left out because their entries depend on the stored codes, and an empty
    // list has index -1 instead of 0.
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(dialog.Combo1[static_cast<size_t>(i)]->currentIndex(), 0);

    // One expectation: a control and whether it should accept input at that stage.
    struct State {
        QWidget* w;
        bool enabled;
    };
    // Checks a group of controls after a mode change. The text in when names the stage in a
    // failure message, since the same control is checked at several stages.
    auto expectStates = [](std::initializer_list<State> states, const char* when) {
        for (const State& s : states)
            EXPECT_EQ(s.w->isEnabled(), s.enabled)
                << when << " " << s.w->objectName().toStdString();
    };
    // At open: range, transmit and name-number controls off, code lists off, the encode tone
    // taken from the decode tone.
    expectStates({{dialog.Text1[0], false},
                  {dialog.Text1[1], false},
                  {dialog.Text2[2], false},
                  {dialog.Option4[0], false},
                  {dialog.Text2[3], false},
                  {dialog.Text2[4], false},
                  {dialog.Option5[1], false},
                  {dialog.Text2[7], true},
                  {dialog.Text2[8], false},
                  {dialog.Text2[9], false},
                  {dialog.Option7[0], false},
                  {dialog.Combo1[11], false},
                  {dialog.Combo1[13], false},
                  {dialog.Check3[1], false},
                  {dialog.Combo1[1], false},
                  {dialog.Text2[6], false},
                  {dialog.Option10[0], false},
                  {dialog.Combo1[0], true},
                  {dialog.Text2[5], true}},
                 "at open");
    // Each of these three radio buttons belongs to a different group and opens its own inputs: the
    // channel range, the transmit offset with its direction, and the start number and step of the
    // name.
    dialog.Option1[1]->setChecked(true);
    dialog.Option3[1]->setChecked(true);
    dialog.Option6[1]->setChecked(true);
    expectStates({{dialog.Text1[0], true},
                  {dialog.Text1[1], true},
                  {dialog.Text2[2], true},
                  {dialog.Option4[1], true},
                  {dialog.Text2[3], false},
                  {dialog.Option5[0], false},
                  {dialog.Text2[8], true},
                  {dialog.Text2[9], true},
                  {dialog.Option7[1], true}},
                 "offset, numbered");
    // The offset and the own transmit start are alternatives, so choosing one closes the inputs of
    // the other.
    dialog.Option3[2]->setChecked(true);
    expectStates({{dialog.Text2[2], false},
                  {dialog.Option4[0], false},
                  {dialog.Text2[3], true},
                  {dialog.Text2[4], true},
                  {dialog.Option5[1], true}},
                 "own start");
    dialog.Option1[0]->setChecked(true);
    dialog.Option6[0]->setChecked(true);
    expectStates({{dialog.Text1[0], false}, {dialog.Text2[8], false}, {dialog.Text2[7], true}},
                 "all, fixed");

    // Random and default boxes of the tone rows.
    dialog.Check3[0]->setChecked(true);
    expectStates({{dialog.Combo1[0], false}, {dialog.Text2[5], false}, {dialog.Option9[1], false}},
                 "decode random");
    dialog.Check3[0]->setChecked(false);
    // The default box ties the encode tone to the decode tone. Clearing it opens the encode row's
    // own controls.
    dialog.Check3[2]->setChecked(false);
    expectStates({{dialog.Check3[1], true}, {dialog.Combo1[1], true}, {dialog.Option10[1], true}},
                 "encode own");
    dialog.Check3[1]->setChecked(true);
    expectStates({{dialog.Combo1[1], false}, {dialog.Text2[6], false}}, "encode random");
    // Ticking and clearing the default box again must not lose the random tick. Check3[1] is
    // usable once more, but it is still ticked, so the tone list stays disabled.
    dialog.Check3[2]->setChecked(true);
    dialog.Check3[2]->setChecked(false);
    expectStates({{dialog.Check3[1], true}, {dialog.Combo1[1], false}}, "random kept");

    // The signalling type enables its own code list only.
    for (auto& code : CurData.SettingsData.Dtmf.Codes) code.Len = 3;
    FrmCHBatch fresh;
    fresh.Combo1[5]->setCurrentIndex(1);  // DTMF
    EXPECT_TRUE(fresh.Combo1[11]->isEnabled());
    EXPECT_FALSE(fresh.Combo1[13]->isEnabled());
    // Index 2 means 5Tone only in this model's short list. In the longer list of VIROVI the same
    // index is 2Tone.
    fresh.Combo1[5]->setCurrentIndex(2);  // 5Tone
    EXPECT_FALSE(fresh.Combo1[11]->isEnabled());
    EXPECT_TRUE(fresh.Combo1[13]->isEnabled());
    fresh.Combo1[5]->setCurrentIndex(0);
    EXPECT_FALSE(fresh.Combo1[13]->isEnabled());
}

// At most one of lists 7 and 8 may stand on an entry other than 0. Choosing such an entry in one
// puts the other back to 0.
TEST_F(BatchDialogTest, OnlyOnePttIdListLeavesOff) {
    FrmCHBatch dialog;
    dialog.Combo1[8]->setCurrentIndex(2);
    dialog.Combo1[7]->setCurrentIndex(1);
    EXPECT_EQ(dialog.Combo1[8]->currentIndex(), 0);
    dialog.Combo1[8]->setCurrentIndex(3);
    EXPECT_EQ(dialog.Combo1[7]->currentIndex(), 0);
    // List 7 is already at 0, so this call changes nothing and list 8 keeps its 3. Setting a list
    // to off must never reset the other.
    dialog.Combo1[7]->setCurrentIndex(0);
    EXPECT_EQ(dialog.Combo1[8]->currentIndex(), 3);
}

// ---- Lists and captions --------------------------------------------------------------------

TEST_F(BatchDialogTest, OptionListsHoldTheirEntriesInOrder) {
    FrmCHBatch dialog;
    const QComboBox* tones = dialog.Combo1[0];
    ASSERT_EQ(tones->count(), 1077);
    EXPECT_EQ(Items(dialog.Combo1[1]), Items(tones));
    EXPECT_EQ(tones->itemText(0), LangText(4070));
    EXPECT_EQ(tones->itemText(1), "62.5");
    EXPECT_EQ(tones->itemText(51), "254.1");
    EXPECT_EQ(tones->itemText(52), LangText(4030));
    EXPECT_EQ(tones->itemText(53), "D000N");
    EXPECT_EQ(tones->itemText(72), "D023N");
    EXPECT_EQ(tones->itemText(564), "D777N");
    EXPECT_EQ(tones->itemText(565), "D000I");
    EXPECT_EQ(tones->itemText(584), "D023I");
    EXPECT_EQ(tones->itemText(1076), "D777I");

    EXPECT_EQ(Items(dialog.Combo1[2]),
              (QStringList{"2.5K", "5K", "6.25K", "10K", "12.5K", "20K", "25K", "30K", "50K"}));
    EXPECT_EQ(Items(dialog.Combo1[3]), (QStringList{"25KHz", "12.5KHz"}));
    EXPECT_EQ(Items(dialog.Combo1[4]), (QStringList{LangText(4072), LangText(4074)}));
    EXPECT_EQ(Items(dialog.Combo1[5]), (QStringList{LangText(4070), "DTMF", "5Tone"}));
    EXPECT_EQ(Items(dialog.Combo1[6]), (QStringList{LangText(4075), LangText(4076), LangText(4077),
                                                    LangText(4078), LangText(4079)}));
    const QStringList pttIds{LangText(4071), LangText(4080), LangText(4081), LangText(4082)};
    EXPECT_EQ(Items(dialog.Combo1[7]), pttIds);
    EXPECT_EQ(Items(dialog.Combo1[8]), pttIds);
    EXPECT_EQ(Items(dialog.Combo1[9]), (QStringList{LangText(4071), LangText(4083)}));
    EXPECT_EQ(Items(dialog.Combo1[10]),
              (QStringList{LangText(4071), LangText(4084), LangText(4085)}));

    // The longer list puts 2Tone before 5Tone, so 5Tone moves from index 2 to index 3. Code that
    // reads this list must take the model into account.
    ModelName = QStringLiteral("VIROVI");
    FrmCHBatch sister;
    EXPECT_EQ(Items(sister.Combo1[5]),
              (QStringList{LangText(4070), "DTMF", "2Tone", "5Tone", "MSK"}));
}

// Only entries in use are listed: DTMF codes with a length, tone entries not marked empty, and
// valid MSK entries. A position in the list is therefore not the entry's number.
TEST_F(BatchDialogTest, CodeListsHoldTheEntriesInUse) {
    SettingsBlock& s = CurData.SettingsData;
    for (auto& code : s.Dtmf.Codes) code.Len = 0;
    s.Dtmf.Codes[0].Len = 3;
    s.Dtmf.Codes[2].Len = 1;
    for (auto& e : s.TwoTone.Entries) e.Empty = 1;
    s.TwoTone.Entries[5].Empty = 0;
    for (auto& e : s.FiveTone.Entries) e.Empty = 1;
    for (auto& e : CurData.Msk.Entries) e.Valid = 0;
    CurData.Msk.Entries[0].Valid = 1;
    CurData.Msk.Entries[31].Valid = 1;
    FrmCHBatch dialog;
    // DTMF labels count from one, so codes 0 and 2 appear as M1 and M3, at list positions 0 and 1.
    EXPECT_EQ(Items(dialog.Combo1[11]), (QStringList{"M1", "M3"}));
    // The 2Tone label is the plain entry index: entry 5 is shown as "5". The MSK labels count from
    // one, so entries 0 and 31 become "1" and "32".
    EXPECT_EQ(Items(dialog.Combo1[12]), QStringList{"5"});
    EXPECT_EQ(Items(dialog.Combo1[13]), QStringList{});
    // A list without entries has no selection. Its index is -1, which must not be used as an entry
    // number.
    EXPECT_EQ(dialog.Combo1[13]->currentIndex(), -1);
    EXPECT_EQ(Items(dialog.Combo1[14]), (QStringList{"1", "32"}));
    EXPECT_EQ(dialog.Combo1[14]->currentIndex(), 0);

    for (auto& code : s.Dtmf.Codes) code.Len = 0;
    FrmCHBatch none;
    EXPECT_EQ(none.Combo1[11]->count(), 0);
    EXPECT_EQ(none.Combo1[11]->currentIndex(), -1);
}

TEST_F(BatchDialogTest, CaptionsComeFromTheLanguageTexts) {
    for (const int lang : {1, 2}) {
        // The captions are fetched while the dialog is built, so the language is set first and
        // each language gets a new dialog.
        SetLanguage(lang);
        FrmCHBatch dialog;
        EXPECT_EQ(dialog.windowTitle(), LangText(4000));
        // Without this check a missing text would pass, since an empty title equals an empty
        // language text.
        EXPECT_FALSE(LangText(4000).isEmpty());
        EXPECT_EQ(dialog.Label1->text(), LangText(4001));
        EXPECT_EQ(dialog.Option1[1]->text(), LangText(4003));
        EXPECT_EQ(dialog.Label2->text(), LangText(4004));
        EXPECT_EQ(dialog.CommandFun->text(), LangText(4005));
        EXPECT_EQ(dialog.CommandApply->text(), LangText(4007));
        EXPECT_EQ(dialog.CommandClose->text(), LangText(4008));
        EXPECT_EQ(dialog.CommandSelNone->text(), LangText(4046));
        EXPECT_EQ(dialog.Check4->text(), LangText(4099));
        // Each item box shows the text of its row.
        for (int i = 0; i <= 4; ++i) {
            EXPECT_EQ(dialog.Check2[static_cast<size_t>(i)]->text(),
                      dialog.Label3[static_cast<size_t>(i)]->text());
        }
        // Label3[5] heads the own-ID row, which has no item. From item 5 on, the label index is
        // therefore one higher: item 12 goes with Label3[13].
        for (int i = 5; i <= 13; ++i) {
            EXPECT_EQ(dialog.Check2[static_cast<size_t>(i)]->text(),
                      dialog.Label3[static_cast<size_t>(i + 1)]->text());
        }
        // These items are single tick boxes without a label, so the caption is that of the box
        // itself. Item 15 goes with Check1[1].
        for (int i = 14; i <= 18; ++i) {
            EXPECT_EQ(dialog.Check2[static_cast<size_t>(i)]->text(),
                      dialog.Check1[static_cast<size_t>(i - 14)]->text());
        }
        EXPECT_EQ(dialog.Check2[19]->text(), dialog.Label5->text());
        EXPECT_EQ(dialog.Label5->text(), LangText(4030));
        EXPECT_EQ(dialog.Label3[5]->text(), LangText(4015));
        EXPECT_EQ(dialog.Option10[1]->text(), LangText(4041));
        EXPECT_EQ(dialog.Option4[1]->text(), LangText(4043));
        EXPECT_EQ(dialog.Option3[2]->text(), LangText(4050));
        EXPECT_EQ(dialog.Check3[2]->text(), LangText(4052));
        EXPECT_EQ(dialog.Label4[9]->text(), LangText(4056));
        EXPECT_EQ(dialog.Label4[7]->text(), LangText(4059));
    }
}

TEST_F(BatchDialogTest, SmallLabelsEndAHundredTwipsLeftOfTheirBoxes) {
    FrmCHBatch dialog;
    // At 15 twips to the pixel, integer division makes the gap of 100 twips 6 pixels.
    const int gap = 100 / 15;
    const std::pair<int, QWidget*> pairs[] = {
        {0, dialog.Text2[0]}, {1, dialog.Text2[1]},  {2, dialog.Text2[4]}, {3, dialog.Combo1[0]},
        {4, dialog.Text2[5]}, {5, dialog.Combo1[1]}, {6, dialog.Text2[6]}, {7, dialog.Text2[9]}};
    for (const auto& [k, box] : pairs) {
        const QLabel* label = dialog.Label4[static_cast<size_t>(k)];
        // QRect::right() is the last column inside the rectangle, one less than x plus width.
        // Adding 1 gives the true edge to measure the gap from.
        EXPECT_EQ(label->geometry().right() + 1, box->x() - gap) << k;
        EXPECT_EQ(label->y(), box->y()) << k;
    }
    // Neighbours in a row do not overlap.
    EXPECT_LT(dialog.Text2[0]->geometry().right(), dialog.Label4[1]->x());
    EXPECT_LT(dialog.Combo1[0]->geometry().right(), dialog.Label4[4]->x());
}

TEST_F(BatchDialogTest, TheFunctionButtonSwitchesThePanels) {
    FrmCHBatch dialog;
    // Each click swaps the two frames and the button's caption together, so two clicks lead back
    // to the opening state.
    dialog.CommandFun_Click();
    EXPECT_TRUE(dialog.ItemPanelShown);
    EXPECT_EQ(dialog.CommandFun->text(), LangText(4006));
    EXPECT_TRUE(dialog.Frame1->isHidden());
    EXPECT_FALSE(dialog.Frame2->isHidden());
    dialog.CommandFun_Click();
    EXPECT_FALSE(dialog.ItemPanelShown);
    EXPECT_EQ(dialog.CommandFun->text(), LangText(4005));
    EXPECT_FALSE(dialog.Frame1->isHidden());
}

// ---- Inputs --------------------------------------------------------------------------------

TEST_F(BatchDialogTest, SnappingOntoTheGrid) {
    // Exact multiples of 6.25 or 2.5 are kept, and everything else falls to the next lower
    // multiple of 2.5. So 7.3 becomes 5 although 6.25 is nearer, and text that is no number
    // becomes 0.
    const std::pair<QString, QString> steps[] = {
        {"6.25", "6.25"}, {"12.5", "12.5"}, {"18.75", "18.75"}, {"3", "2.5"},
        {"7.3", "5"},     {"1000", "1000"}, {"abc", "0"},       {"", "0"}};
    for (const auto& [in, out] : steps)
        EXPECT_EQ(FrmCHBatch::StepData(in), out) << in.toStdString();

    // The same rule in MHz with five decimals: 0.00625 is on the 6.25 kHz grid and stays, while
    // 0.00626 is on neither grid and drops to 0.00500.
    const std::pair<QString, QString> offsets[] = {{"0.6", "0.60000"},   {"0.00626", "0.00500"},
                                                   {"5", "5.00000"},     {"x", "0.00000"},
                                                   {"100", "100.00000"}, {"0.00625", "0.00625"}};
    for (const auto& [in, out] : offsets) {
        EXPECT_EQ(FrmCHBatch::StepDataFree(in), out) << in.toStdString();
    }

    const std::pair<double, double> freqs[] = {
        {435.0071, 435.005}, {435.00625, 435.00625}, {435.0125, 435.0125}, {150.0031, 150.0025}};
    for (const auto& [in, out] : freqs)
        EXPECT_DOUBLE_EQ(FrmCHBatch::StepDataFre(in, true), out) << in;
    // In a band whose low edge is off the 2.5 kHz grid, the grid counts from that edge.
    BandLow[0] = LimitLow[0] = 400.001;
    // 435.0071 lies 35.0061 above the edge at 400.001. That holds 14002 whole steps of 0.0025, or
    // 35.005, which leads to 435.006.
    EXPECT_DOUBLE_EQ(FrmCHBatch::StepDataFre(435.0071, false), 435.0060);
    ParseBandLimits();

    // Digits pass through unchanged. Empty text or text with a letter is replaced by the second
    // argument.
    EXPECT_EQ(FrmCHBatch::DefaultData("12", "0"), "12");
    EXPECT_EQ(FrmCHBatch::DefaultData("", "0"), "0");
    EXPECT_EQ(FrmCHBatch::DefaultData("1a", "7"), "7");
}

TEST_F(BatchDialogTest, RangeBoxesAlwaysHoldAChannel) {
    FrmCHBatch dialog;
    ShowActive(&dialog);
    dialog.Option1[1]->setChecked(true);
    QLineEdit* box = dialog.Text1[0];
    box->setFocus();
    // Selecting the starting "0" lets the first key replace it, so the box goes on to hold 2 and
    // then 25.
    box->selectAll();
    // Notes the text after every key to show that the limit acts during typing: the third key
    // would make 250, and the box shows 199 at once.
    QStringList shown;
    for (const char* key : {"2", "5", "0"}) {
        TypeText(box, key);
        shown << box->text();
    }
    EXPECT_EQ(shown, (QStringList{"2", "25", "199"}));
    box->clear();
    EXPECT_EQ(box->text(), "0");
    // Text set by the program is corrected as well: the fraction of 12.7 is dropped without
    // rounding.
    box->setText("12.7");
    EXPECT_EQ(box->text(), "12");
    TypeText(box, "a.");
    EXPECT_EQ(box->text(), "12");
    // Enter moves on to the next control.
    PressEnter(box);
    EXPECT_NE(QApplication::focusWidget(), box);
}

TEST_F(BatchDialogTest, ValueBoxesAreCorrectedWhenLeft) {
    FrmCHBatch dialog;
    ShowActive(&dialog);
    struct Case {
        int index;
        QString typed;
        QString shown;
        // Null where the box can be used in any mode. A disabled box takes no focus, so it would
        // never be left and never be corrected.
        QRadioButton* mode;  // the mode that enables the box
    };
    // The frequency rows show two bands, 136 to 174 and 400 to 480. A value outside them goes to a
    // band edge, so 500 becomes 480 and 175 becomes 174. Other values drop to the grid, and an
    // empty box gets its default, except box 7, which may stay empty.
    const Case cases[] = {
        {0, "435.0071", "435.00500", nullptr},
        {0, "500", "480.00000", nullptr},
        {0, "100", "136.00000", nullptr},
        {0, "", "400.00000", nullptr},
        {3, "175", "174.00000", dialog.Option3[2]},
        {3, "145.0031", "145.00250", dialog.Option3[2]},
        {4, "12.5", "12.5", dialog.Option3[2]},
        {1, "7", "5", nullptr},
        {2, "0.00626", "0.00500", dialog.Option3[1]},
        {5, "", "0", nullptr},
        {8, "", "0", dialog.Option6[1]},
        {7, "", "", nullptr},
    };
    // Frees the encode row, so that box 6 can take the focus here and again in the loop when box 7
    // is the one being left.
    dialog.Check3[2]->setChecked(false);
    dialog.Text2[6]->setFocus();
    dialog.Text2[6]->setText("7");
    dialog.Text2[5]->setFocus();
    EXPECT_EQ(dialog.Text2[6]->text(), "7");
    for (const Case& c : cases) {
        if (c.mode != nullptr) c.mode->setChecked(true);
        QLineEdit* box = dialog.Text2[static_cast<size_t>(c.index)];
        box->setFocus();
        box->setText(c.typed);
        // The correction runs when the focus leaves, so another box must take it. That is box 7,
        // or box 6 when box 7 itself is under test.
        dialog.Text2[7 == c.index ? 6 : 7]->setFocus();
        EXPECT_EQ(box->text(), c.shown) << c.index << " " << c.typed.toStdString();
    }
    // The number step is cut to the width of the first number.
    dialog.Option6[1]->setChecked(true);
    dialog.Text2[8]->setText("007");
    dialog.Text2[9]->setFocus();
    dialog.Text2[9]->setText("1234");
    dialog.Text2[7]->setFocus();
    // "007" is three digits wide, so the step keeps its first three digits, 123.
    EXPECT_EQ(dialog.Text2[9]->text(), "123");
    // No frequency warning is ever shown here.
    EXPECT_EQ(boxes_->ShownCount(), 0);
}

TEST_F(BatchDialogTest, StepBoxesStopAtAThousand) {
    FrmCHBatch dialog;
    ShowActive(&dialog);
    QLineEdit* step = dialog.Text2[1];
    step->setFocus();
    step->clear();
    TypeText(step, "100");
    EXPECT_EQ(step->text(), "100");
    // One more digit would make 1001, and the box is held at 1000 at once. Leaving it afterwards
    // changes nothing, because 1000 is on the step grid.
    TypeText(step, "1");
    EXPECT_EQ(step->text(), "1000");
    dialog.Text2[0]->setFocus();
    EXPECT_EQ(step->text(), "1000");

    // Enter validates before the focus moves on.
    step->setFocus();
    step->setText("7");
    // Enter has to correct the value just as leaving by focus does: 7 is on neither grid and drops
    // to 5.
    PressEnter(step);
    EXPECT_EQ(step->text(), "5");
    EXPECT_NE(QApplication::focusWidget(), step);
}

TEST_F(BatchDialogTest, BoxesTakeOnlyTheirOwnCharacters) {
    FrmCHBatch dialog;
    ShowActive(&dialog);
    dialog.Option1[1]->setChecked(true);
    // Box 8 takes input only in the numbered mode.
    dialog.Option6[1]->setChecked(true);
    struct Case {
        QLineEdit* box;
        QString keys;
        QString text;
    };
    // Refused keys are skipped and typing goes on. Box 5 takes digits only and stops after two, so
    // "1.23" leaves 12. Box 7 takes plain letters and digits, so the accented letter is dropped,
    // and box 8 keeps its leading zeros.
    const Case cases[] = {
        {dialog.Text2[0], "4a35,.1-", "435.1"},
        {dialog.Text2[5], "1.23", "12"},
        {dialog.Text2[7], "Ab-1 _9Z~", "Ab19Z"},
        {dialog.Text2[8], "0x0.7", "007"},
        {dialog.Text3, "8a8.5", "88.5"},
        {dialog.Text2[7], QStringLiteral("A\u00e9B"), "AB"},
    };
    for (const Case& c : cases) {
        c.box->setFocus();
        c.box->clear();
        TypeText(c.box, c.keys);
        EXPECT_EQ(c.box->text(), c.text) << c.box->objectName().toStdString();
        // Nothing is selected after typing, so the shortcut has nothing to cut. It must not enter
        // an X either, which matters for box 7, where letters are allowed.
        PressCtrl(c.box, Qt::Key_X);
        EXPECT_EQ(c.box->text(), c.text);
    }
    // Focus selects the whole text of a box that holds one.
    dialog.Text2[1]->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(dialog.Text2[1]->selectedText(), dialog.Text2[1]->text());
    dialog.Text3->setFocus();
    // 300 is set while the box has the focus and is replaced by 151.1 only once the focus moves
    // on.
    dialog.Text3->setText("300");
    dialog.Text2[1]->setFocus();
    EXPECT_EQ(dialog.Text3->text(), "151.1");
}

}  // namespace
}  // namespace meridant::test

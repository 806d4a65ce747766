// The channel dialog's dependent controls: tone and code lists that follow their types, the
// squelch modes offered, and the pairs of settings that exclude each other.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "channel_fixture.h"
#include "channels/channel_dialog.h"

namespace meridant::test {
namespace {

// Each test changes a list or check box of one open dialog and looks at what the dependent
// controls made of it. The squelch list holds a varying subset of the modes, so the helpers go by
// item text, LangText(1784 + mode), and not by position. Most tests never show the dialog, hence
// isHidden, which tells an explicit hide from a parent that isn't shown.
class ChannelDialogRulesTest : public ChannelEditorTest {
protected:
    void SetUp() override {
        ChannelEditorTest::SetUp();
        CurChannelNo = 1;  // a UHF channel with a frequency: the dialog opens unlocked
        dialog_ = std::make_unique<FrmCHEdit>();
    }
    void TearDown() override {
        // The dialog goes before the base teardown, so it never outlives what the fixture set up
        // for it.
        dialog_.reset();
        ChannelEditorTest::TearDown();
    }

    // The modes the squelch list offers, by their texts.
    QList<int> OfferedModes() const {
        // The result keeps the order of the list, and a text that matches none of the five modes
        // is left out. A list with modes 0 and 2 gives {0, 2}.
        QList<int> modes;
        for (const QString& text : Items(dialog_->Combo1[9])) {
            for (int mode = 0; mode < 5; ++mode) {
                if (text == LangText(1784 + mode)) modes << mode;
            }
        }
        return modes;
    }
    int ChosenMode() const {
        for (int mode = 0; mode < 5; ++mode) {
            if (dialog_->Combo1[9]->currentText() == LangText(1784 + mode)) return mode;
        }
        // No selection, or a text that is none of the five modes.
        return -1;
    }
    void ChooseMode(int mode) {
        // Position and mode differ as soon as a mode is missing: in a list of modes 0 and 2, mode
        // 2 stands at position 1.
        const int at = static_cast<int>(Items(dialog_->Combo1[9]).indexOf(LangText(1784 + mode)));
        // A failed ASSERT leaves only this helper, not the calling test. It keeps -1 from reaching
        // setCurrentIndex, which would clear the selection.
        ASSERT_GE(at, 0) << "mode " << mode << " not offered";
        dialog_->Combo1[9]->setCurrentIndex(at);
    }
    void ChooseSignalling(const QString& text) {
        const int at = static_cast<int>(Items(dialog_->Combo1[4]).indexOf(text));
        ASSERT_GE(at, 0) << text.toStdString();
        dialog_->Combo1[4]->setCurrentIndex(at);
    }

    std::unique_ptr<FrmCHEdit> dialog_;
};

TEST_F(ChannelDialogRulesTest, SquelchModesFollowTonesSignallingAndReverse) {
    struct Case {
        bool reverse;
        int decodeType;
        int encodeType;
        QString signalling;
        QList<int> offered;
    };
    // A tone on the deciding side adds mode 1, signalling adds mode 2, and both together offer all
    // five. Tone type 2 counts as a tone just like type 1. With reverse set the encode side
    // decides, so in the last case the decode tone is ignored and only the signalling adds a mode.
    const Case cases[] = {
        {false, 1, 0, "", {0, 1}},
        {false, 0, 0, "DTMF", {0, 2}},
        {false, 2, 0, "5Tone", {0, 1, 2, 3, 4}},
        {false, 0, 0, "", {0}},
        {false, 0, 1, "", {0}},  // the decode side decides while reverse is clear
        {true, 0, 1, "", {0, 1}},
        {true, 1, 0, "DTMF", {0, 2}},
    };
    // All cases run on the same dialog. Each sets all four inputs, so none depends on what the one
    // before left.
    for (const Case& c : cases) {
        dialog_->Check4[0]->setChecked(c.reverse);
        dialog_->Combo1[5]->setCurrentIndex(c.decodeType);
        dialog_->Combo1[10]->setCurrentIndex(c.encodeType);
        ChooseSignalling(c.signalling.isEmpty() ? LangText(1206) : c.signalling);
        EXPECT_EQ(OfferedModes(), c.offered)
            << c.reverse << c.decodeType << c.encodeType << c.signalling.toStdString();
    }
}

TEST_F(ChannelDialogRulesTest, TheChosenModeStaysWhileItIsOffered) {
    // Mode 2 (at list position 1) survives adding a decode tone.
    ChooseSignalling("DTMF");
    ChooseMode(2);
    EXPECT_EQ(dialog_->Combo1[9]->currentIndex(), 1);
    // The list grows from {0, 2} to all five modes, and mode 2 moves from position 1 to 2. Keeping
    // the position instead of the mode would silently select mode 1.
    dialog_->Combo1[5]->setCurrentIndex(1);
    EXPECT_EQ(ChosenMode(), 2);

    // Mode 1 falls back to mode 0 when reverse hands the choice to the encode side, and stays
    // there when reverse is cleared again.
    ChooseSignalling(LangText(1206));
    // The decode tone chosen above is still set, which is why mode 1 can be picked without
    // signalling.
    ChooseMode(1);
    dialog_->Check4[0]->setChecked(true);
    EXPECT_EQ(OfferedModes(), (QList<int>{0}));
    EXPECT_EQ(ChosenMode(), 0);
    // The fallback is final: mode 1 is offered again, but the earlier choice is not remembered.
    dialog_->Check4[0]->setChecked(false);
    EXPECT_EQ(OfferedModes(), (QList<int>{0, 1}));
    EXPECT_EQ(ChosenMode(), 0);

    // Taking the tone away leaves mode 0 alone.
    ChooseMode(1);
    dialog_->Combo1[5]->setCurrentIndex(0);
    EXPECT_EQ(OfferedModes(), (QList<int>{0}));
    EXPECT_EQ(ChosenMode(), 0);
}

TEST_F(ChannelDialogRulesTest, ReverseAndTalkaroundExcludeEachOther) {
    QCheckBox* reverse = dialog_->Check4[0];
    QCheckBox* talkaround = dialog_->Check4[1];
    reverse->setChecked(true);
    talkaround->setChecked(true);
    EXPECT_FALSE(reverse->isChecked());
    reverse->setChecked(true);
    EXPECT_FALSE(talkaround->isChecked());
    // Clearing one box never sets the other; both may be off.
    reverse->setChecked(false);
    EXPECT_FALSE(talkaround->isChecked());
    talkaround->setChecked(true);
    talkaround->setChecked(false);
    EXPECT_FALSE(reverse->isChecked());

    // Every change rebuilds the squelch list for the side that decides.
    dialog_->Combo1[10]->setCurrentIndex(1);
    reverse->setChecked(true);
    EXPECT_EQ(OfferedModes(), (QList<int>{0, 1}));
    talkaround->setChecked(true);
    EXPECT_EQ(OfferedModes(), (QList<int>{0}));
}

TEST_F(ChannelDialogRulesTest, OnlyOnePttIdIsOn) {
    QComboBox* dtmf = dialog_->Combo1[7];
    QComboBox* fiveTone = dialog_->Combo1[8];
    fiveTone->setCurrentIndex(1);
    // Choosing an item other than the first puts the other list back on item 0. That reset is
    // itself a change to item 0, so it must not reset the list just chosen.
    dtmf->setCurrentIndex(2);
    EXPECT_EQ(fiveTone->currentIndex(), 0);
    fiveTone->setCurrentIndex(3);
    EXPECT_EQ(dtmf->currentIndex(), 0);
    // The first item of either leaves the other alone.
    dtmf->setCurrentIndex(0);
    EXPECT_EQ(fiveTone->currentIndex(), 3);
    // Both lists may stand on item 0 together.
    fiveTone->setCurrentIndex(0);
    dtmf->setCurrentIndex(1);
    fiveTone->setCurrentIndex(0);
    EXPECT_EQ(dtmf->currentIndex(), 1);
}

TEST_F(ChannelDialogRulesTest, ToneListsFollowTheirTypes) {
    for (int side = 0; side < 2; ++side) {
        // Decode uses Combo1[5], Combo3[0], Combo3[2] and Check2[0]; encode uses Combo1[10],
        // Combo3[1], Combo3[3] and Check2[1].
        QComboBox* type = dialog_->Combo1[side == 0 ? 5 : 10];
        QComboBox* ctcss = dialog_->Combo3[static_cast<size_t>(side)];
        QComboBox* dcs = dialog_->Combo3[static_cast<size_t>(side + 2)];
        QCheckBox* inverted = dialog_->Check2[static_cast<size_t>(side)];

        type->setCurrentIndex(1);
        EXPECT_FALSE(ctcss->isHidden());
        EXPECT_EQ(ctcss->currentText(), "62.5");
        // Moves off the starting entry, so that the reset on the return to type 1 can be seen.
        ctcss->setCurrentIndex(9);
        type->setCurrentIndex(2);
        EXPECT_TRUE(ctcss->isHidden());
        EXPECT_FALSE(dcs->isHidden());
        EXPECT_EQ(dcs->currentText(), "000");
        EXPECT_FALSE(inverted->isHidden());
        EXPECT_TRUE(inverted->isEnabled());
        EXPECT_FALSE(inverted->isChecked());
        inverted->setChecked(true);
        dcs->setCurrentIndex(19);
        type->setCurrentIndex(1);
        EXPECT_TRUE(dcs->isHidden());
        EXPECT_TRUE(inverted->isHidden());
        EXPECT_EQ(ctcss->currentText(), "62.5");  // whatever was chosen before
        type->setCurrentIndex(0);
        EXPECT_TRUE(ctcss->isHidden());
        // The custom tone box stays whatever the types.
        EXPECT_FALSE(dialog_->Text3->isHidden());
    }
}

TEST_F(ChannelDialogRulesTest, CodeListsFollowTheSignalling) {
    for (auto& entry : CurData.SettingsData.FiveTone.Entries) entry.Empty = 1;
    // The dialog is built again after the entries change, so nothing it read from them at
    // construction is stale. The new one is constructed before the old one is destroyed.
    dialog_ = std::make_unique<FrmCHEdit>();
    ChooseSignalling("DTMF");
    EXPECT_FALSE(dialog_->Combo4[0]->isHidden());
    EXPECT_EQ(dialog_->Combo4[0]->currentText(), "M1");
    ChooseSignalling("5Tone");
    EXPECT_TRUE(dialog_->Combo4[0]->isHidden());
    EXPECT_FALSE(dialog_->Combo4[2]->isHidden());
    // With every entry empty the list is still shown, but has no items and so no selection.
    EXPECT_EQ(dialog_->Combo4[2]->count(), 0);
    EXPECT_EQ(dialog_->Combo4[2]->currentIndex(), -1);
    ChooseSignalling(LangText(1206));
    for (QComboBox* list : dialog_->Combo4) EXPECT_TRUE(list->isHidden());
}

TEST_F(ChannelDialogRulesTest, EnterOnACheckBoxMovesOnAndKeepsItsValue) {
    ShowActive(dialog_.get());
    for (QCheckBox* box : {dialog_->Check1, dialog_->Check6, dialog_->Check4[0]}) {
        box->setFocus();
        Settle();
        // Fatal on purpose: if the box never had the focus, the check that Enter moved it away
        // would pass without testing anything.
        ASSERT_EQ(QApplication::focusWidget(), box);
        const bool before = box->isChecked();
        PressEnter(box);
        EXPECT_NE(QApplication::focusWidget(), box) << box->objectName().toStdString();
        EXPECT_EQ(box->isChecked(), before);
        // The result is 0 both before closing and after a reject, so the visibility check below is
        // needed as well.
        EXPECT_EQ(dialog_->result(), 0);
        EXPECT_TRUE(dialog_->isVisible());
    }
}

}  // namespace
}  // namespace meridant::test

// The model dialog: the model and band variant lists, and what a change of either does.
#include "mainwin/model_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "model/document_fixture.h"
#include "model/model_band.h"
#include "support/fake_main_window.h"

namespace meridant {
namespace {

using test::DocumentTest;

// ChooseBand plays the user's part for all tests here. The tests differ in the state they set up
// before it and in how the question is answered.
class ModelDialogTest : public DocumentTest {
protected:
    // Opens the dialog, chooses band `band` and presses OK.
    void ChooseBand(int band) {
        FrmModel dialog;
        EXPECT_EQ(dialog.Combo1[0]->currentText(), QStringLiteral("MERI-DANT"));
        EXPECT_EQ(dialog.Combo1[1]->count(), 8);
        // The list opens on the current band, so choosing BandIndex again is the "no change" case.
        EXPECT_EQ(dialog.Combo1[1]->currentIndex(), BandIndex);
        dialog.Combo1[1]->setCurrentIndex(band);
        dialog.CommandOK_Click();
        // The result is Accepted even when the question is cancelled, so it does not tell whether
        // the band has changed.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
};

TEST_F(ModelDialogTest, TheSameBandAsksNothingAndKeepsTheDocument) {
    Channels[0].Name = QStringLiteral("KEEP");
    ChooseBand(0);
    EXPECT_EQ(Channels[0].Name.Trimmed(), QStringLiteral("KEEP"));
}

TEST_F(ModelDialogTest, CancellingTheQuestionKeepsBandAndDocument) {
    Channels[0].Name = QStringLiteral("KEEP");
    boxes->Expect(QStringLiteral("Frequency data will be cleared."), MsgResult::Cancel,
                  MsgButtons::OKCancel, MsgIcon::Exclamation);
    ChooseBand(4);
    // The combo box already stood at 4 when the question came up, so BandIndex may only be set
    // after the answer is OK.
    EXPECT_EQ(BandIndex, 0);
    EXPECT_EQ(Channels[0].Name.Trimmed(), QStringLiteral("KEEP"));
}

TEST_F(ModelDialogTest, AnotherModelIsTakenWithoutTouchingTheConfiguration) {
    ModelName = QStringLiteral("VIROVI");  // not in the list: the list shows its only item
    Channels[0].Name = QStringLiteral("KEEP");
    const RadioData before = CurData;
    FakeMainWindow window;
    ChooseBand(0);
    EXPECT_EQ(ModelName, QStringLiteral("RIDANT"));
    EXPECT_EQ(ModelDisplayName, QStringLiteral("MERI-DANT"));
    // LoadShowByModel comes first, before the lists are filled again. The band stays at 0, so no
    // question is asked and the data stays equal to the copy taken before.
    EXPECT_EQ(window.CallTexts(), QStringList({"LoadShowByModel", "ReShowListByData",
                                               "ReShowRadioListByData", "ReShowAMListByData"}));
    EXPECT_EQ(CurData, before);
    EXPECT_EQ(Channels[0].Name.Trimmed(), QStringLiteral("KEEP"));
}

TEST_F(ModelDialogTest, ABandChangeGivesANewDocumentOfTheNewVariant) {
    // Saving under old.dat first lets the untitled state and the name new.dat below tell the new
    // document from the old one.
    ASSERT_TRUE(SaveDataFile(Path("old.dat")));
    Channels[0].Name = QStringLiteral("GONE");
    FakeMainWindow window;
    // The question is titled "Warning" instead of the program's title.
    QStringList shown;
    // A hook replaces the scripted boxes because ProgramTitle() has to be read while the question
    // is up. The last check expects the normal title back afterwards.
    SetMsgBoxHook([&](const QString& text, MsgButtons buttons, MsgIcon icon) {
        EXPECT_EQ(buttons, MsgButtons::OKCancel);
        EXPECT_EQ(icon, MsgIcon::Exclamation);
        shown << ProgramTitle() + QStringLiteral(": ") + text;
        return MsgResult::OK;
    });
    ChooseBand(6);
    EXPECT_EQ(shown, QStringList({"Warning: Frequency data will be cleared."}));
    EXPECT_EQ(BandIndex, 6);
    EXPECT_EQ(BandText, BandTextOf(6));
    EXPECT_DOUBLE_EQ(BandLow[0], 446.0);
    ASSERT_EQ(ChannelCount, 8);
    // The digits read as 446.5 MHz in units of 10 Hz, padded to nine places, so the new channel
    // lies inside the chosen variant, which starts at 446.
    EXPECT_EQ(Channels[0].RxFreq.Trimmed(), QStringLiteral("044650000"));
    EXPECT_EQ(Channels[0].Name.Trimmed(), QString());
    EXPECT_TRUE(IsUntitled);
    EXPECT_EQ(DataFileName, QStringLiteral("new.dat"));
    EXPECT_FALSE(IsDataModified());
    // The model is unchanged, so LoadShowByModel is missing here and only the three lists are
    // shown again.
    EXPECT_EQ(window.CallTexts(),
              QStringList({"ReShowListByData", "ReShowRadioListByData", "ReShowAMListByData"}));
    EXPECT_EQ(ProgramTitle(), QStringLiteral("MERIDANT"));
}

}  // namespace
}  // namespace meridant

// The channel dialog's frame: locking while the receive frequency is empty, the key filters of
// its boxes (typed, pasted and composed text alike), focus rules and the context menus.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include "channel_fixture.h"
#include "channels/channel_dialog.h"

namespace meridant::test {
namespace {

// The tests drive the dialog through its public controls and read back text, enabled state and
// focus. Those that depend on the focus or on typed keys call ShowActive first; the others work on
// a dialog that is never shown.
class ChannelDialogInputTest : public ChannelEditorTest {
protected:
    // The constructor takes no number, so CurChannelNo must be set before the dialog is built.
    std::unique_ptr<FrmCHEdit> Open(int number) {
        CurChannelNo = number;
        return std::make_unique<FrmCHEdit>();
    }
    // Focuses `box` with its text cleared, types `keys` into it and gives its text.
    static QString Typed(QLineEdit* box, const QString& keys) {
        // Clearing the receive box locks the dialog for a moment. The box itself stays enabled, so
        // the first accepted key unlocks the rest again.
        box->setFocus();
        box->clear();
        TypeText(box, keys);
        return box->text();
    }
};

TEST_F(ChannelDialogInputTest, TheReceiveBoxLocksAndUnlocksTheDialog) {
    // Channel 150 opens with an empty receive box, so the lock has to be in place before any text
    // changes.
    auto dialog = Open(150);
    ShowActive(dialog.get());
    EXPECT_FALSE(dialog->Combo1[0]->isEnabled());
    dialog->Text1[0]->setFocus();
    TypeText(dialog->Text1[0], "4");
    for (QWidget* w :
         std::initializer_list<QWidget*>{dialog->Combo1[0], dialog->Text1[10], dialog->Text1[2],
                                         dialog->Check4[0], dialog->Text2, dialog->Check7}) {
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }
    // The Backspace event carries the text "\b", so the key filter must let this control character
    // through although it is neither a digit nor a dot.
    KeyClick(dialog->Text1[0], Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(dialog->Text1[0]->text(), "");
    EXPECT_FALSE(dialog->Combo1[0]->isEnabled());
    EXPECT_FALSE(dialog->Text2->isEnabled());
    // The receive box must escape its own lock, or nothing could be typed to lift it.
    EXPECT_TRUE(dialog->Text1[0]->isEnabled());
    EXPECT_TRUE(dialog->Text3->isEnabled());
    // Any text unlocks, a lone "." too.
    TypeText(dialog->Text1[0], ".");
    EXPECT_TRUE(dialog->Combo1[0]->isEnabled());
}

TEST_F(ChannelDialogInputTest, PttIdControlsOfPu2AndTheVfosStayLocked) {
    for (int number : {1, 201, 203, 204, 205, 206}) {
        auto dialog = Open(number);
        // 203 is the last number that offers the PTT-ID controls: 203 <= 203 gives true, 204 gives
        // false.
        const bool offered = number <= 203;
        EXPECT_EQ(dialog->Text2->isEnabled(), offered) << number;
        EXPECT_EQ(dialog->Check7->isEnabled(), offered) << number;
        // One round of locking and unlocking. The unlock must not enable everything blindly, or
        // Text2 would come alive for 204 to 206.
        dialog->Text1[0]->clear();
        dialog->Text1[0]->setText("435");
        EXPECT_EQ(dialog->Text2->isEnabled(), offered) << number;
    }
}

TEST_F(ChannelDialogInputTest, LockingLeavesHiddenListsAsTheyAre) {
    auto dialog = Open(1);
    dialog->Combo1[5]->setCurrentIndex(1);  // decode CTCSS shown, DCS hidden
    dialog->Text1[0]->clear();
    // Only the list on show follows the lock. Combo3[2] is hidden while the type is 1 and keeps
    // its enabled state throughout.
    EXPECT_FALSE(dialog->Combo3[0]->isEnabled());
    EXPECT_TRUE(dialog->Combo3[2]->isEnabled());
    dialog->Text1[0]->setText("435");
    EXPECT_TRUE(dialog->Combo3[0]->isEnabled());
}

TEST_F(ChannelDialogInputTest, BoxesTakeOnlyTheirOwnCharacters) {
    auto dialog = Open(1);
    ShowActive(dialog.get());
    struct Case {
        QLineEdit* box;
        QString keys;
        QString text;
    };
    // Refused characters are dropped one by one and the rest is kept: "4a3,5.1" loses "a" and ","
    // and leaves "435.1". The frequency boxes stop at nine characters and Text3 at five. The first
    // case also leaves a receive frequency behind, without which the transmit box of the second
    // would be locked.
    const Case cases[] = {
        {dialog->Text1[0], "4a3,5.1", "435.1"},
        {dialog->Text1[10], "1x45.5 ", "145.5"},
        {dialog->Text1[0], QStringLiteral("43\u00e95"), "435"},
        {dialog->Text3, "8a8,.5", "88.5"},
        {dialog->Text3, "123456", "12345"},
        {dialog->Text1[0], "4351250001", "435125000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Typed(c.box, c.keys), c.text) << c.keys.toStdString();
    }
    // The hidden PTT-ID code box takes digits only, at most five.
    dialog->Text2->clear();
    // The keys go straight to the box, because a hidden widget can't take the focus that Typed
    // asks for. The refused "a" doesn't use up one of the five places.
    TypeText(dialog->Text2, "1a2345678");
    EXPECT_EQ(dialog->Text2->text(), "12345");
}

TEST_F(ChannelDialogInputTest, NameBoxesTakeOneCharacterAndMoveOn) {
    auto dialog = Open(1);
    ShowActive(dialog.get());
    QLineEdit* first = dialog->Text1[2];
    first->setFocus();
    first->clear();
    TypeText(first, "A");
    EXPECT_EQ(first->text(), "A");
    EXPECT_EQ(QApplication::focusWidget(), dialog->Text1[3]);

    // Refused characters neither fill the box nor move the focus; Backspace does not move.
    QLineEdit* second = dialog->Text1[3];
    // The box starts empty, so a refused character that slipped in would show in the text as well
    // as in the focus.
    second->clear();
    for (const QString& refused :
         {QStringLiteral("\\"), QStringLiteral("~"), QStringLiteral("\u4e2d")}) {
        TypeText(second, refused);
        EXPECT_EQ(second->text(), "");
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
    KeyClick(second, Qt::Key_Backspace, {}, "\b");
    EXPECT_EQ(QApplication::focusWidget(), second);
    // Typing walks through the name boxes.
    TypeText(second, "B");
    // The key goes to whichever widget has the focus now, so "C" reaches Text1[4] only if "B" has
    // moved the focus on.
    TypeText(QApplication::focusWidget(), "C");
    EXPECT_EQ(dialog->Text1[3]->text(), "B");
    EXPECT_EQ(dialog->Text1[4]->text(), "C");
    EXPECT_EQ(QApplication::focusWidget(), dialog->Text1[5]);
}

TEST_F(ChannelDialogInputTest, ClipboardKeysAreSwallowedAndPastesAreFiltered) {
    auto dialog = Open(1);
    ShowActive(dialog.get());
    // Digits suit all four boxes, so only the blocked key can keep them out, not the character
    // filter.
    QGuiApplication::clipboard()->setText("123");
    for (QLineEdit* box : {dialog->Text1[0], dialog->Text1[10], dialog->Text1[3], dialog->Text3}) {
        box->setFocus();
        box->setText("4");
        // With the cursor behind the "4" and nothing selected, a paste that got through would turn
        // a frequency box into "4123".
        box->end(false);
        PressCtrl(box, Qt::Key_V);
        EXPECT_EQ(box->text(), "4") << box->objectName().toStdString();
        PressCtrl(box, Qt::Key_X);
        EXPECT_EQ(box->text(), "4") << box->objectName().toStdString();
    }
    // A paste by other means (the boxes' own menu) is held to the same rules.
    QLineEdit* tx = dialog->Text1[10];
    tx->clear();
    // A paste is taken or refused as a whole. Typing these keys would drop the "a" and leave
    // "14.5"; pasting them leaves the box empty.
    QGuiApplication::clipboard()->setText("14a.5");
    tx->paste();
    EXPECT_EQ(tx->text(), "");
    QGuiApplication::clipboard()->setText("145.5");
    tx->paste();
    EXPECT_EQ(tx->text(), "145.5");
    QLineEdit* name = dialog->Text1[4];
    name->clear();
    QGuiApplication::clipboard()->setText("~");
    name->paste();
    EXPECT_EQ(name->text(), "");
    // Two characters don't fit a name box, and the paste is refused rather than cut to "X", as a
    // plain length limit would do.
    QGuiApplication::clipboard()->setText("XY");
    name->paste();
    EXPECT_EQ(name->text(), "");
}

TEST_F(ChannelDialogInputTest, TheFirstThreeBoxesHaveNoContextMenu) {
    auto dialog = Open(1);
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(dialog->Text1[static_cast<size_t>(i)]->contextMenuPolicy(),
                  Qt::PreventContextMenu)
            << i;
    }
    for (int i : {3, 10}) {
        EXPECT_EQ(dialog->Text1[static_cast<size_t>(i)]->contextMenuPolicy(),
                  Qt::DefaultContextMenu)
            << i;
    }
    // Closing by Cancel gives the receive box its default menu policy back; the dialog object
    // still exists, so it can be asked.
    dialog->CommandCancel_Click();
    EXPECT_EQ(dialog->Text1[0]->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(ChannelDialogInputTest, CustomToneIsCorrectedWhenLeft) {
    auto dialog = Open(1);
    ShowActive(dialog.get());
    // Text out of range or empty falls back to 151.1, while a usable value is only brought to one
    // decimal: "88" becomes "88.0".
    const std::pair<QString, QString> cases[] = {
        {"300", "151.1"}, {"50", "151.1"}, {"", "151.1"}, {"88", "88.0"}, {"254.1", "254.1"}};
    for (const auto& [typed, shown] : cases) {
        // The correction comes with the loss of focus, so every round must enter the box and leave
        // it. The round ends on Text1[0], which makes the next setFocus a real change.
        dialog->Text3->setFocus();
        dialog->Text3->setText(typed);
        dialog->Text1[0]->setFocus();
        EXPECT_EQ(dialog->Text3->text(), shown) << typed.toStdString();
    }
}

TEST_F(ChannelDialogInputTest, EnterMovesOnWithoutPressingAButton) {
    auto dialog = Open(1);
    ShowActive(dialog.get());
    bool closed = false;
    // The finished signal comes with accepting and rejecting alike, so one flag covers both OK and
    // Cancel for all the Enter presses below.
    QObject::connect(dialog.get(), &QDialog::finished, [&closed](int) { closed = true; });

    // From the receive box Enter goes to the transmit box, then into the name.
    dialog->Text1[0]->setFocus();
    PressEnter(dialog->Text1[0]);
    // The order is not that of the array: from index 0 to 10 and then back to 2, the first name
    // box.
    EXPECT_EQ(QApplication::focusWidget(), dialog->Text1[10]);
    PressEnter(dialog->Text1[10]);
    EXPECT_EQ(QApplication::focusWidget(), dialog->Text1[2]);

    // In a list Enter moves on and the list keeps its selection.
    dialog->Combo1[1]->setCurrentIndex(1);
    dialog->Combo1[1]->setFocus();
    PressEnter(dialog->Combo1[1]);
    EXPECT_NE(QApplication::focusWidget(), dialog->Combo1[1]);
    EXPECT_EQ(dialog->Combo1[1]->currentIndex(), 1);

    // On the buttons Enter moves on too.
    dialog->CommandOK->setFocus();
    PressEnter(dialog->CommandOK);
    EXPECT_EQ(QApplication::focusWidget(), dialog->CommandCancel);
    EXPECT_FALSE(closed);
}

TEST_F(ChannelDialogInputTest, GainingTheFocusSelectsTheWholeText) {
    auto dialog = Open(1);
    ShowActive(dialog.get());
    // The focus is parked elsewhere first, so that the receive box really gains it in the next
    // step.
    dialog->Text1[10]->setFocus();
    dialog->Text1[0]->setFocus(Qt::OtherFocusReason);
    Settle();
    EXPECT_EQ(dialog->Text1[0]->selectedText(), dialog->Text1[0]->text());
    // Without this check two empty strings would compare equal above and prove nothing.
    EXPECT_FALSE(dialog->Text1[0]->text().isEmpty());
    // QLineEdit selects its text by itself when reached by Tab but not by mouse, so here the
    // dialog has to do it.
    dialog->Text3->setFocus(Qt::MouseFocusReason);
    Settle();
    EXPECT_EQ(dialog->Text3->selectedText(), "151.1");
}

}  // namespace
}  // namespace meridant::test

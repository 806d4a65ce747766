// The editors that float over a grid's cells: the input rules of the text box on every input
// path, and which events of the list count as the user's choice.
#include "platform/grid_editors.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QWheelEvent>
#include <memory>

#include "support/grid_input.h"

namespace meridant {
namespace {

using test::KeyClick;
using test::TypeText;

// Each test starts with a shown window and one focused text box that takes at most six characters
// passing IsNameChar. The box is created with the widget at Place(0) as parent and added to its
// layout, so Qt's parent owns it and box_ must not be deleted here.
class GridTextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<test::GridWindow>(1);
        // The limit of six is what the worked texts below count on: "abcdef" just fits, while
        // "sevench" with its seven characters is one too long.
        box_ = new GridTextBox(6, TextBox::Accepting(IsNameChar), window_->Place(0));
        window_->Place(0)->layout()->addWidget(box_);
        box_->EnterHandler = [this] { ++enters_; };
        box_->show();
        window_->Show();
        box_->setFocus();
    }

    std::unique_ptr<test::GridWindow> window_;
    GridTextBox* box_ = nullptr;
    int enters_ = 0;
};

TEST_F(GridTextBoxTest, TypingTakesOnlyAcceptedCharactersUpToTheLimit) {
    // The tilde, the backslash, the accented letter and the Chinese character are dropped one by
    // one, while typing goes on after each. That leaves a, b, c, d, e and the blank, which fill
    // the six places, so f, g and h find no room.
    TypeText(box_, QStringLiteral("ab~c\\d\u00e9\u4e2de fgh"));
    EXPECT_EQ(box_->text(), "abcde ");
    test::PressEnter(box_);
    EXPECT_EQ(enters_, 1);
    EXPECT_EQ(box_->text(), "abcde ");
    // Backspace and the other editing keys pass.
    KeyClick(box_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    // Home puts the cursor before the a, so Delete takes the first letter: "abcde" becomes "bcde".
    // Delete and Backspace carry a control character as their text, so a filter that judged the
    // text alone would wrongly refuse them.
    KeyClick(box_, Qt::Key_Home);
    KeyClick(box_, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(box_->text(), "bcde");
    // Escape does nothing in the box.
    KeyClick(box_, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(box_->text(), "bcde");
    EXPECT_FALSE(box_->isHidden());

    box_->clear();
    TypeText(box_, QStringLiteral("FRQ"));
    EXPECT_EQ(box_->text(), "FRQ");
    // A second box with another filter and limit shows that both belong to the box. The letters,
    // the minus, the blank and the comma fall out of "4a3-5 .1,2e5", and the remaining seven
    // characters stay under the limit of nine.
    auto* frequency = new GridTextBox(9, TextBox::Accepting(IsDecimalChar), window_->Place(0));
    frequency->show();
    frequency->setFocus();
    TypeText(frequency, QStringLiteral("4a3-5 .1,2e5"));
    EXPECT_EQ(frequency->text(), "435.125");
}

TEST_F(GridTextBoxTest, FocusSelectsTheWholeTextAndCopyKeysAreSwallowed) {
    box_->setText(QStringLiteral("Tower"));
    // SetUp has already focused the box, and Qt sends no focus event to a widget that has the
    // focus, so it must lose it first.
    box_->clearFocus();
    // A plain Qt line edit selects everything for tab or shortcut focus but not for the mouse, so
    // with this reason the selection has to come from the box itself.
    box_->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box_->selectedText(), "Tower");
    // The whole of "Tower" is selected here, so a copy or cut that got through would replace
    // "clip", and a cut would also empty the box.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    KeyClick(box_, Qt::Key_C, Qt::ControlModifier);
    KeyClick(box_, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box_->text(), "Tower");
    EXPECT_EQ(QApplication::clipboard()->text(), "clip");
    // "clip" is short enough and would replace the selected text if Ctrl+V were obeyed.
    KeyClick(box_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box_->text(), "Tower");
}

TEST_F(GridTextBoxTest, PasteAndInputMethodsFollowTheSameRules) {
    struct Case {
        const char* what;
        QString before;
        QString pasted;
        QString after;
    };
    // Unlike typing, an insertion is taken whole or not at all. "a~b" does not shrink to "ab", and
    // "defg" after "abc" would make seven characters, so it does not fill the box up to "abcdef"
    // either.
    const std::vector<Case> cases = {
        {"refused character", "", "a~b", ""},     {"above 127", "", "\u00fcber", ""},
        {"too long", "", "sevench", ""},          {"fits", "ab", "cdef", "abcdef"},
        {"over the limit", "abc", "defg", "abc"},
    };
    for (const Case& c : cases) {
        box_->setText(c.before);
        box_->end(false);
        QApplication::clipboard()->setText(c.pasted);
        box_->paste();
        EXPECT_EQ(box_->text(), c.after) << c.what;
        // The paste may have changed the text, so the second path starts again from the same
        // state. Otherwise "cdef" would meet a box already full with "abcdef".
        box_->setText(c.before);
        box_->end(false);
        box_->insert(c.pasted);  // the way an input method commits its text
        EXPECT_EQ(box_->text(), c.after) << c.what;
    }
}

TEST_F(GridTextBoxTest, ATextSetByCodeIsKeptWholeAndStaysEditable) {
    // Longer than can be typed, with characters that cannot be typed (a radio's name).
    box_->setText(QStringLiteral("A~B\u00e9CDEF"));
    // Eight characters, two over the limit, and two of them could not be typed. The limit and the
    // filter bind what the user adds, not what setText brings in.
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDEF"));
    box_->end(false);
    KeyClick(box_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDE"));
    TypeText(box_, QStringLiteral("Z"));  // still too long to grow
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDE"));
    QApplication::clipboard()->setText(QStringLiteral("~"));
    box_->home(false);
    box_->paste();  // no more of what the rules refuse comes in
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDE"));
    // Position 2 is just behind the tilde, so Backspace removes that character and leaves six.
    box_->setCursorPosition(2);
    KeyClick(box_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(box_->text(), QStringLiteral("AB\u00e9CDE"));
    // The box is full with six characters, so "New" can only go in because the selected text it
    // replaces is not counted against the limit.
    box_->selectAll();
    TypeText(box_, QStringLiteral("New"));
    EXPECT_EQ(box_->text(), "New");
}

// ---------------------------------------------------------------------------------------
// The floating list

TEST(GridComboBoxTest, OnlyTheUsersChoiceRunsTheHandlerAndTheWheelChangesNothing) {
    test::GridWindow window(1);
    auto* list = new GridComboBox(window.Place(0));
    EXPECT_TRUE(list->isHidden());
    list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QList<int> chosen;
    int enters = 0;
    list->ChoiceHandler = [&chosen](int index) { chosen << index; };
    list->EnterHandler = [&enters] { ++enters; };
    list->show();
    window.Show();
    list->setFocus();

    // The handler is already attached, so a call made for this line would show up as a leading 2
    // in chosen.
    list->setCurrentIndex(2);    // set by code: no choice
    KeyClick(list, Qt::Key_Up);  // the keyboard on the closed list: a choice
    test::PressEnter(list);
    KeyClick(list, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // An angle of -120 is one wheel notch downwards, which would move a plain Qt combo box from
    // entry 1 to entry 2 and count as a choice.
    QWheelEvent wheel(QPointF(5, 5), QPointF(list->mapToGlobal(QPoint(5, 5))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list, &wheel);
    EXPECT_EQ(chosen, QList<int>{1});
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_FALSE(list->IsDroppedDown());
}

TEST(GridComboBoxTest, LeftAndRightMoveThroughTheListAsUpAndDownDo) {
    test::GridWindow window(1);
    auto* list = new GridComboBox(window.Place(0));
    list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QList<int> chosen;
    list->ChoiceHandler = [&chosen](int index) { chosen << index; };
    list->show();
    window.Show();
    list->setFocus();

    // On the closed list each of them is a choice.
    KeyClick(list, Qt::Key_Right);
    KeyClick(list, Qt::Key_Right);
    KeyClick(list, Qt::Key_Left);
    // Qt makes the first added entry current, so the keys go from 0 to 1, to 2 and back to 1, with
    // one call of the handler for each step.
    EXPECT_EQ(chosen, (QList<int>{1, 2, 1}));
    EXPECT_EQ(list->currentIndex(), 1);

    // A list that drops down on the arrows moves the highlight in the open list.
    list->DropOnArrows = true;
    // One press both opens the list and moves the highlight on from entry 1 to entry 2. The
    // following keys are sent to the view, which is where the open list takes its keys.
    KeyClick(list, Qt::Key_Right);
    ASSERT_TRUE(list->IsDroppedDown());
    EXPECT_EQ(list->view()->currentIndex().row(), 2);
    KeyClick(list->view(), Qt::Key_Left);
    KeyClick(list->view(), Qt::Key_Left);
    EXPECT_EQ(list->view()->currentIndex().row(), 0);
    KeyClick(list->view(), Qt::Key_Right);
    EXPECT_EQ(list->view()->currentIndex().row(), 1);
    EXPECT_EQ(chosen, (QList<int>{1, 2, 1}));  // moving the highlight chooses nothing
}

TEST(GridComboBoxTest, KeysThatCloseTheOpenListChooseOnceWhileItCountsAsDroppedDown) {
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        // The expected log of handler calls in order. "choice 1 open | enter" means that entry 1
        // was chosen while the list still counted as dropped down, and that the Enter handler ran
        // after it had closed.
        const char* events;
    };
    const std::vector<Case> cases = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "choice 1 open | enter"},
        {"F4", Qt::Key_F4, Qt::NoModifier, QString(), "choice 1 open"},
        {"Alt+Down", Qt::Key_Down, Qt::AltModifier, QString(), "choice 1 open"},
        {"Alt+Up", Qt::Key_Up, Qt::AltModifier, QString(), "choice 1 open"},
    };
    for (const Case& c : cases) {
        // A new window and list for each key, so that no current entry, open list or logged event
        // carries over to the next case.
        test::GridWindow window(1);
        auto* list = new GridComboBox(window.Place(0));
        list->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        list->DropOnArrows = true;
        QStringList events;
        // The state is recorded while the handler runs, because after the key click the list is
        // closed and the difference could no longer be seen.
        list->ChoiceHandler = [&events, list](int index) {
            events << QStringLiteral("choice %1%2")
                          .arg(index)
                          .arg(list->IsDroppedDown() ? " open" : "");
        };
        list->EnterHandler = [&events, list] {
            events << QStringLiteral("enter%1").arg(list->IsDroppedDown() ? " open" : "");
        };
        list->show();
        window.Show();
        list->setFocus();

        KeyClick(list, Qt::Key_Down);  // drops the list and highlights the second entry
        ASSERT_TRUE(list->IsDroppedDown()) << c.what;
        KeyClick(list->view(), c.key, c.mods, c.text);
        // Comparing the joined log checks order and number together: a second choice for the same
        // key would add another part and fail.
        EXPECT_EQ(events.join(QStringLiteral(" | ")).toStdString(), c.events) << c.what;
        EXPECT_FALSE(list->IsDroppedDown()) << c.what;
        EXPECT_EQ(list->currentIndex(), 1) << c.what;
    }
}

}  // namespace
}  // namespace meridant

// The controls' habits: the character code of a key, the text box's key handler, its rule and
// limit on every way text gets in, Enter, the clipboard keys and focus, moving the focus on,
// and caption labels.
#include "platform/controls.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "support/widget_input.h"

namespace meridant::test {
namespace {

// Drives the controls with hand-built Qt events and direct calls, then compares the text, focus,
// geometry or handler calls that result. Key tests turn an event into a character code, and the
// text box tests follow that code through the key handler, the rule and the limit. Small helpers
// bring text in by paste, drop, input method and insert, so that one table of cases can run
// through each way. The clipboard is shared by the whole process, so a test fills it before
// relying on it. The last tests check focus order, label placement and the widening of lists.
TEST(KeyAsciiTest, EachKeyGivesTheCodeAKeyHandlerSees) {
    // Ctrl with a letter gives the letter's place in the alphabet, C 3, V 22, X 24, even when the
    // event carries no text. With Alt held as well, as AltGr arrives, the text decides: Ctrl+Alt+Q
    // with "@" gives 64, not 17.
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        // Empty for a key without a character code. Tab and Delete belong here although their
        // events carry text, so the text alone cannot decide.
        std::optional<int> code;
    } cases[] = {
        {"letter", Qt::Key_A, {}, "a", 97},
        {"Return", Qt::Key_Return, {}, "\r", 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r", 13},
        {"Backspace", Qt::Key_Backspace, {}, "\b", 8},
        {"Escape", Qt::Key_Escape, {}, "\x1b", 27},
        {"Ctrl+C", Qt::Key_C, ctrl, "", 3},
        {"Ctrl+V", Qt::Key_V, ctrl, "\x16", 22},
        {"Ctrl+X", Qt::Key_X, ctrl, "", 24},
        {"AltGr", Qt::Key_Q, ctrl | Qt::AltModifier, "@", 64},
        {"outside ASCII", Qt::Key_unknown, {}, QString(QChar(0xE9)), 0xE9},
        {"Tab", Qt::Key_Tab, {}, "\t", std::nullopt},
        {"Delete", Qt::Key_Delete, {}, "\x7f", std::nullopt},
        {"arrow", Qt::Key_Left, {}, "", std::nullopt},
        {"Ctrl+Backspace", Qt::Key_Backspace, ctrl, "", std::nullopt},
    };
    for (const auto& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(KeyAsciiOf(&event), c.code) << c.what;
    }
}

TEST(TextBoxTest, TheKeyHandlerSeesEveryKeyFirstAndMaySwallowOrChangeIt) {
    // A limit of 0 means no limit: three characters go in below.
    TextBox box(nullptr, 0, TextBox::Accepting(IsLetterOrDigitChar));
    std::vector<int> seen;
    std::vector<int> after;
    // The code comes by reference, so the handler can replace it; setting 0 ends the key there,
    // and neither the text nor AfterKey sees it.
    box.KeyPress = [&seen](int& key) {
        seen.push_back(key);
        if (key == 'x') key = 0;    // swallowed
        if (key == 'a') key = 'Q';  // typed in its place
        if (key == 'z') key = '#';  // a character the rule refuses: nothing is typed
    };
    // Gets the code as KeyPress left it, and runs even when the rule then refuses the character,
    // as for '#'.
    box.AfterKey = [&after](int key) { after.push_back(key); };
    TypeText(&box, QStringLiteral("axbz"));
    KeyClick(&box, Qt::Key_Left);  // no character code: the box moves its cursor
    TypeText(&box, QStringLiteral("c"));
    // "a" goes in as Q, "x" is swallowed, "b" goes in and "#" is refused, which leaves "Qb". Left
    // puts the cursor between the two, so "c" makes "Qcb".
    EXPECT_EQ(box.text(), "Qcb");
    EXPECT_EQ(seen, (std::vector<int>{'a', 'x', 'b', 'z', 'c'}));
    EXPECT_EQ(after, (std::vector<int>{'Q', 'b', '#', 'c'}));
}

void Paste(TextBox* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    // Called directly, without a Ctrl+V event, so this way tests the paste itself and not the
    // clipboard keys.
    box->paste();
}

// The text dragged in from elsewhere and dropped at the end of the box.
void Drop(TextBox* box, const QString& text) {
    QMimeData data;
    data.setText(text);
    // The last pixel column lies right of the short texts used here, so the drop position falls
    // after the last character.
    const QPoint at(box->width() - 1, 1);
    // Enter, move and drop follow the order of a real drag. The events hold only a pointer to the
    // data, which must therefore outlive all three.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
}

void Compose(TextBox* box, const QString& text) {
    // Carries only a commit string and no key event, so the rule has to be applied outside the key
    // path as well.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(box, &commit);
}

void Insert(TextBox* box, const QString& text) { box->insert(text); }

TEST(TextBoxTest, EveryWayTextGetsInFollowsTheRuleAndTheLimit) {
    const struct {
        const char* what;
        std::function<void(TextBox*, const QString&)> bringIn;
    } ways[] = {{"typed", [](TextBox* b, const QString& t) { TypeText(b, t); }},
                {"pasted", Paste},
                {"dropped", Drop},
                {"composed", Compose},
                {"inserted", Insert}};
    // Typing brings keys in one by one, the other ways bring a whole text. With a limit of 4,
    // "123" and then "45" gives "1234" when typed, since only the 4 fits, but stays "123" when
    // pasted.
    const struct {
        const char* what;
        QString before;  // set by code
        QString added;
        QString typed;  // the text after typing: each key that fits goes in
        QString other;  // after the other ways: the whole text or nothing goes in
    } cases[] = {
        {"lower case raised", "", "1ab", "1AB", "1AB"},
        {"fits the limit", "12", "34", "1234", "1234"},
        {"past the limit", "123", "45", "1234", "123"},
        {"outside ASCII and refused", "", QString(QChar(0xE9)) + "g", "", ""},
        // Set by code: kept whole, and no more of what the rule refuses comes in.
        {"longer than the limit", "12345", "6", "12345", "12345"},
        {"refused character stays", "1-", "2", "1-2", "1-2"},
        {"refused character added", "1-", "-", "1-", "1-"},
    };
    for (const auto& way : ways) {
        // One box serves all cases of a way, so each case must first set its own text.
        TextBox box(nullptr, 4, TextBox::AcceptingRaised(IsHexDigitChar));
        for (const auto& c : cases) {
            // Setting by code goes round both rule and limit: "12345" stays whole in a box of
            // four.
            box.setText(c.before);
            EXPECT_EQ(box.text(), c.before) << c.what;
            // False leaves the text unselected; selected text would be replaced by what comes in.
            box.end(false);
            way.bringIn(&box, c.added);
            // The cast to QString compares characters; two plain literals would be compared by
            // address.
            EXPECT_EQ(box.text(), QString(way.what) == "typed" ? c.typed : c.other)
                << way.what << ": " << c.what;
        }
    }
}

TEST(TextBoxTest, TheRuleHoldsForTypingPasteAndInputMethods) {
    // A rule returns the character to put in, which may differ from the one offered, or nothing to
    // refuse it. Here 'b' becomes 'B', '2' passes unchanged and 'x' is refused.
    const auto upperDigits = [](QChar c) -> std::optional<QChar> {
        if (c >= u'a' && c <= u'c') return QChar(c.unicode() - u'a' + u'A');
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'C')) return c;
        return std::nullopt;
    };
    TextBox box(nullptr, 4, upperDigits);
    SetCodeBoxHabits(&box);
    // After 1, B, 2 and C the box holds its four characters, so the final 3 is stopped by the
    // limit and not by the rule.
    TypeText(&box, "1b" + QString(QChar(0xE9)) + "x2c3");  // above 127 and refused: dropped
    EXPECT_EQ(box.text(), "1B2C");

    // A text set by code is kept whole, however long; typing cannot lengthen it.
    box.setText(QStringLiteral("12345?"));
    EXPECT_EQ(box.text(), "12345?");
    TypeText(&box, "9");
    EXPECT_EQ(box.text(), "12345?");
    // Backspace has a character code, 8, which the rule would not accept as a character, yet it
    // must still delete, even in a text over the limit.
    KeyClick(&box, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    EXPECT_EQ(box.text(), "12345");  // deleting is always possible

    // Emptied first, because the text left over is already longer than four and would keep the
    // composed text out.
    box.setText(QString());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ab"));
    QCoreApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.text(), "AB");  // raised as when typed
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("x"));
    QCoreApplication::sendEvent(&box, &refused);
    EXPECT_EQ(box.text(), "AB");

    QGuiApplication::clipboard()->setText(QStringLiteral("123"));
    // Two characters plus three make five, so the whole paste is refused; it is not cut down to
    // "AB12".
    box.paste();  // would pass the limit of four
    EXPECT_EQ(box.text(), "AB");
    for (int key : {Qt::Key_C, Qt::Key_V, Qt::Key_X}) KeyClick(&box, key, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "AB");
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    // Two plus one fits within four, so the same call now succeeds.
    box.paste();
    EXPECT_EQ(box.text(), "AB9");
}

TEST(TextBoxTest, ClipboardKeysAreSwallowedOnlyWhereAsked) {
    // The limit of 9 leaves room for a second "34" after "1234", so an unchanged text below shows
    // that the key was swallowed, not that the limit stopped it.
    TextBox box(nullptr, 9, TextBox::Accepting(IsDigitChar));
    box.setText(QStringLiteral("12"));
    QGuiApplication::clipboard()->setText(QStringLiteral("34"));
    box.end(false);
    PressCtrl(&box, Qt::Key_V);
    EXPECT_EQ(box.text(), "1234");

    box.SetClipboardKeysSwallowed(true);
    PressCtrl(&box, Qt::Key_V);
    // With the text selected, an unswallowed Ctrl+X would empty the box and Ctrl+C would put
    // "1234" on the clipboard; both are checked below.
    box.selectAll();
    PressCtrl(&box, Qt::Key_X);
    PressCtrl(&box, Qt::Key_C);
    EXPECT_EQ(box.text(), "1234");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "34");
    // Swallowing the keys leaves the context menu alone; SetCodeBoxHabits is what turns it off.
    EXPECT_EQ(box.contextMenuPolicy(), Qt::DefaultContextMenu);
    SetCodeBoxHabits(&box);
    EXPECT_EQ(box.contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(TextBoxTest, EnterGoesToItsHandlerOrOnToTheWindow) {
    TextBox box;
    int returns = 0;
    QObject::connect(&box, &QLineEdit::returnPressed, [&returns] { ++returns; });
    // Built by hand because the test must read afterwards whether the box accepted the event.
    QKeyEvent passed(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&box, &passed);
    EXPECT_FALSE(passed.isAccepted());  // on to the window and its default button
    EXPECT_EQ(returns, 1);

    int entered = 0;
    // With a handler set, Enter stops at the box: the event is accepted and returnPressed is not
    // emitted, so the count of returns stays at 1 to the end.
    box.EnterHandler = [&entered] { ++entered; };
    QKeyEvent handled(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(&box, &handled);
    EXPECT_TRUE(handled.isAccepted());
    EXPECT_EQ(entered, 1);

    // KeyPress runs before EnterHandler, so a key set to 0 here never reaches it.
    box.KeyPress = [](int& key) {
        if (key == kKeyEnter) key = 0;
    };
    PressEnter(&box);
    EXPECT_EQ(entered, 1);  // the key handler swallowed it
    EXPECT_EQ(returns, 1);
}

TEST(TextBoxTest, FocusSelectsTheTextAndRunsTheHandlers) {
    TextBox box;
    QStringList calls;
    box.GotFocus = [&] { calls << "got"; };
    box.LostFocus = [&] { calls << "lost"; };
    box.EnterHandler = [&] { calls << "enter"; };
    box.setText(QStringLiteral("abc"));
    FocusIn(&box);
    EXPECT_EQ(box.selectedText(), "abc");
    PressEnter(&box);
    FocusOut(&box);
    EXPECT_EQ(calls, QStringList({"got", "enter", "lost"}));
}

TEST(TextBoxTest, OnlyAFocusChangeToAnotherControlCountsAsLosingTheFocus) {
    TextBox box;
    int lost = 0;
    box.LostFocus = [&lost] { ++lost; };
    // When the window is deactivated or a popup opens, the box remains its window's focus widget
    // and gets the focus back later, so LostFocus must not run for the last two reasons.
    const struct {
        Qt::FocusReason reason;
        int counted;
    } cases[] = {{Qt::TabFocusReason, 1},
                 {Qt::MouseFocusReason, 1},
                 {Qt::OtherFocusReason, 1},
                 {Qt::ActiveWindowFocusReason, 0},
                 {Qt::PopupFocusReason, 0}};
    for (const auto& c : cases) {
        lost = 0;
        FocusOut(&box, c.reason);
        EXPECT_EQ(lost, c.counted) << c.reason;
    }
}

TEST(TextBoxTest, TheWholeTextIsSelectedAgainAfterTheClickThatGaveTheFocus) {
    TextBox box;
    box.setText(QStringLiteral("Tower"));
    FocusIn(&box, Qt::MouseFocusReason);
    // Moving the cursor drops the selection made on gaining the focus, so the text can be selected
    // again only by a later step that runs during Settle.
    box.setCursorPosition(2);  // the click places the cursor
    Settle();
    EXPECT_EQ(box.selectedText(), "Tower");

    TextBox plain;
    // Has to be set before the focus arrives, since the selecting happens on that event.
    plain.SetSelectOnFocus(false);
    plain.setText(QStringLiteral("Tower"));
    FocusIn(&plain, Qt::OtherFocusReason);
    EXPECT_EQ(plain.selectedText(), "");
}

TEST(FocusTest, EnterAndFocusNextControlPassOverControlsThatCannotTakeTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TextBox(&window);
    auto* disabled = new TextBox(&window);
    disabled->setEnabled(false);
    auto* hidden = new QCheckBox(&window);
    auto* noFocus = new QLabel(QStringLiteral("caption"), &window);
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto* last = new QPushButton(&window);
    // The list type is spelled out because the pointers are of different classes and no common
    // type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{first, disabled, hidden, noFocus, list, last})
        layout->addWidget(w);
    // QApplication::focusWidget() reports a widget only in the active window, so the window is
    // shown and activated before any focus check.
    ShowActive(&window);
    hidden->hide();

    first->setFocus();
    // Starting at the first box, the disabled box, the hidden check box and the label are passed
    // over, which makes the list the next stop.
    FocusNextControl(first);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EnterMovesFocus(list);
    KeyClick(list, Qt::Key_Down);  // other keys work as ever
    EXPECT_EQ(list->currentIndex(), 1);
    PressEnter(list);
    EXPECT_EQ(QApplication::focusWidget(), last);

    first->setFocus();
    // A Tab key sent from the handler must reach the same control as FocusNextControl did.
    first->EnterHandler = [first] { SendTabKey(first); };
    PressEnter(first);
    EXPECT_EQ(QApplication::focusWidget(), list);

    last->setDefault(true);
    ClearDefaultButtons(&window);
    EXPECT_FALSE(last->isDefault());
    // In a dialog an autoDefault button becomes the default again when it gets the focus, so
    // clearing isDefault alone would not last.
    EXPECT_FALSE(last->autoDefault());
}

TEST(CaptionLabelTest, ALabelEndsItsGapBeforeItsControlOnTheControlsRow) {
    QWidget parent;
    QLabel* label = NewCaptionLabel(&parent, QStringLiteral("Label1"));
    label->setText(QStringLiteral("<b>Power</b>"));
    auto* box = new TextBox(&parent);
    box->setGeometry(300, 40, 100, 21);
    PlaceLabelBefore(label, box, 100);
    EXPECT_EQ(label->objectName(), "Label1");
    EXPECT_EQ(label->textFormat(), Qt::PlainText);  // a language text is never markup
    // QRect::right() is the last pixel inside the label, so one is added to get its edge.
    EXPECT_EQ(label->geometry().right() + 1, 300 - TwipsToPx(100));
    EXPECT_EQ(label->width(), label->sizeHint().width());
    EXPECT_EQ(label->y(), 40);
    EXPECT_EQ(label->height(), 21);
}

TEST(RoomForTextsTest, ListsGrowToTheirWidestItemAndAColumnOfListsKeepsOneEdge) {
    QWidget window;
    window.setFixedSize(300, 200);
    auto* narrow = new QComboBox(&window);
    narrow->setGeometry(10, 10, 60, 20);
    narrow->addItems({QStringLiteral("A"), QStringLiteral("A much longer item of the list")});
    auto* other = new QComboBox(&window);
    other->setGeometry(10, 40, 60, 20);
    other->addItem(QStringLiteral("B"));
    auto* right = new QCheckBox(QStringLiteral("Beside"), &window);
    right->setGeometry(100, 10, 80, 20);

    const int needed = ListWidthForItems(narrow);
    EXPECT_GT(needed, narrow->fontMetrics().horizontalAdvance(
                          QStringLiteral("A much longer item of the list")));
    // Items the list will hold later count too.
    EXPECT_GT(ListWidthForItems(other, {QStringLiteral("A later item that is long")}),
              ListWidthForItems(other));

    // The return value is the growth in pixels, here from the starting width of 60. The second
    // list needs less room but gets the same width, which keeps the right edges in line.
    EXPECT_EQ(WidenListColumn({narrow, other}), needed - 60);
    EXPECT_EQ(narrow->width(), needed);
    EXPECT_EQ(other->width(), needed);
    EXPECT_EQ(narrow->x(), 10);  // the left edge stays
    // The minimum width is raised too, so that a later layout cannot squeeze the list again.
    EXPECT_EQ(narrow->minimumWidth(), needed);
    EXPECT_GE(narrow->view()->minimumWidth(), needed);
    EXPECT_EQ(WidenListToItems(narrow), 0);  // wide enough already

    // What stands right of a grown control moves by as much; the window grows to hold it.
    PushRightFrom(&window, 80, needed - 60);
    // The boundary of 80 lies between the lists at 10 and the check box at 100, so only the check
    // box moves.
    EXPECT_EQ(right->x(), 100 + needed - 60);
    EXPECT_EQ(narrow->x(), 10);
    const int before = window.width();
    const int grow = WidenToHoldChildren(&window, 150);
    EXPECT_EQ(window.width(), before + grow);
    // The check box now ends at needed + 120, and ten pixels stay free beyond it. The window of
    // 300 therefore grows only when needed is above 170.
    EXPECT_EQ(window.width(), std::max(before, right->geometry().right() + 1 + 10));
    EXPECT_EQ(window.minimumWidth(), window.maximumWidth());  // still of fixed size
}

TEST(RoomForTextsTest, CharactersABoxRuleAccepts) {
    // The accepted characters come back once each, in ascending order of code.
    EXPECT_EQ(CharsAccepted(IsDigitChar), QStringLiteral("0123456789"));
    EXPECT_FALSE(CharsAccepted(IsNameChar).contains(QLatin1Char('~')));
}

}  // namespace
}  // namespace meridant::test

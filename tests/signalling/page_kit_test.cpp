// The pieces the signalling pages share: the text box's rules on every way text gets in, the
// grid's cells and current-cell events, and the registration of the pages.
#include "signalling/page_kit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <map>

#include "signalling/comm_book_page.h"
#include "signalling/dtmf_page.h"
#include "signalling/msk_page.h"
#include "signalling/signalling_pages.h"
#include "signalling/two_tone_page.h"
#include "signalling_fixture.h"

namespace meridant::test {
namespace {

// Folds a to c onto A to C and passes digits and A to C as they are; an empty optional tells the
// box to refuse the character. For example 'b' gives 'b' - 'a' + 'A' = 'B'.
std::optional<QChar> UpperDigits(QChar c) {
    if (c >= u'a' && c <= u'c') return QChar(c.unicode() - u'a' + u'A');
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'C')) return c;
    return std::nullopt;
}

TEST(CodeBoxTest, TheRuleHoldsForTypingPasteAndInputMethods) {
    CodeBox box(nullptr, 4, UpperDigits);
    // Once the two refused characters are out, 1, B, 2 and C fill the four places, so the last 3
    // is dropped for length and not by the rule.
    TypeText(&box, "1b" + QString(QChar(0xE9)) + "x2c3");  // above 127 and refused: dropped
    EXPECT_EQ(box.text(), "1B2C");

    // A text set by code is kept whole, however long; typing cannot lengthen it.
    box.setText(QStringLiteral("12345?"));
    EXPECT_EQ(box.text(), "12345?");
    // Six characters already stand in a box of four, so even the allowed 9 finds no room.
    TypeText(&box, "9");
    EXPECT_EQ(box.text(), "12345?");
    KeyClick(&box, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    EXPECT_EQ(box.text(), "12345");  // deleting is always possible

    // The five characters left over are still past the limit and would block the commits below.
    box.setText(QString());
    // Text from an input method arrives as an event of its own and not as key presses, so the rule
    // has to hold on this path too.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ab"));
    QCoreApplication::sendEvent(&box, &commit);
    EXPECT_EQ(box.text(), "AB");  // raised as when typed
    QInputMethodEvent refused;
    refused.setCommitString(QStringLiteral("x"));
    QCoreApplication::sendEvent(&box, &refused);
    EXPECT_EQ(box.text(), "AB");

    // Two characters plus three make five, and the paste is refused whole, not cut down to the two
    // that would fit.
    QGuiApplication::clipboard()->setText(QStringLiteral("123"));
    box.paste();  // would pass the limit of four
    EXPECT_EQ(box.text(), "AB");
    // Two places are free, so a C entered as a letter would change the text and show up here.
    for (int key : {Qt::Key_C, Qt::Key_V, Qt::Key_X}) KeyClick(&box, key, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "AB");
    QGuiApplication::clipboard()->setText(QStringLiteral("9"));
    box.paste();
    EXPECT_EQ(box.text(), "AB9");
}

TEST(CodeBoxTest, FocusSelectsTheTextAndRunsTheHandlers) {
    CodeBox box;
    QStringList calls;
    box.GotFocus = [&] { calls << "got"; };
    box.LostFocus = [&] { calls << "lost"; };
    box.EnterHandler = [&] { calls << "enter"; };
    // The text is set before the focus comes, so that there is something to select.
    box.setText(QStringLiteral("abc"));
    FocusIn(&box);
    EXPECT_EQ(box.selectedText(), "abc");
    PressEnter(&box);
    FocusOut(&box);
    // The list checks the order and also that no handler runs twice.
    EXPECT_EQ(calls, QStringList({"got", "enter", "lost"}));
}

TEST(SignalGridTest, CellsAndTheCurrentCell) {
    // Row 0 and column 0 are fixed, so the first cell that can be current is (1, 1).
    SignalGrid grid(4, 3);
    int entered = 0;
    QObject::connect(&grid, &SignalGrid::EnterCell, [&entered] { ++entered; });
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    grid.SetTextMatrix(0, 0, "corner");
    grid.SetTextMatrix(0, 2, "head");
    grid.SetTextMatrix(3, 0, "row");
    grid.SetTextMatrix(2, 1, "body");
    grid.SetTextMatrix(9, 9, "outside");
    EXPECT_EQ(grid.TextMatrix(0, 0), "corner");
    EXPECT_EQ(grid.TextArray(2), "head");
    // TextArray counts cells row by row, index = row * columns + column: with three columns, 9 is
    // row 3, column 0.
    EXPECT_EQ(grid.TextArray(9), "row");
    EXPECT_EQ(grid.TextArray(2 * 3 + 1), "body");
    EXPECT_EQ(grid.TextMatrix(9, 9), "");
    EXPECT_EQ(grid.TextArray(-1), "");

    // Each of these two calls moves the current cell, (1, 1) to (1, 2) to (3, 2), and they account
    // for both events counted below.
    grid.SetCol(2);
    grid.SetRow(3);
    grid.SetCurrentCell(3, 2);  // the cell it already is
    grid.SetCurrentCell(0, 1);  // fixed and outside cells are never current
    grid.SetCurrentCell(4, 1);
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
}

using SignallingPagesTest = SignallingTest;

TEST_F(SignallingPagesTest, EveryPageIsRegisteredWithItsFactory) {
    std::map<QString, SignallingPageFactory> registered;
    // The map keeps one factory per name, so a size of four means four different names.
    RegisterSignallingPages([&](const QString& name, SignallingPageFactory factory) {
        registered[name] = std::move(factory);
    });
    ASSERT_EQ(registered.size(), 4u);
    QWidget parent;
    // The pointer passed as `typed` is null and never followed; it only carries the page's type
    // into the dynamic_cast.
    auto check = [&](const char* name, auto* typed) {
        // Stops this check before operator[] would insert an empty factory for a missing name.
        ASSERT_TRUE(registered.count(QString::fromLatin1(name))) << name;
        std::unique_ptr<QDialog> page(registered[QString::fromLatin1(name)](&parent));
        EXPECT_NE(dynamic_cast<decltype(typed)>(page.get()), nullptr) << name;
        EXPECT_EQ(page->parentWidget(), &parent);
        EXPECT_EQ(page->objectName(), QString::fromLatin1(name));
    };
    check("FrmDTMF", static_cast<FrmDTMF*>(nullptr));
    check("Frm2Tone", static_cast<Frm2Tone*>(nullptr));
    check("FrmMSK", static_cast<FrmMSK*>(nullptr));
    check("FrmCommuBook", static_cast<FrmCommuBook*>(nullptr));
}

}  // namespace
}  // namespace meridant::test

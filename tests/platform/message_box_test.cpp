/*
 * Checks the program's message boxes in two ways: as real QMessageBox windows, and answered by a
 * MsgBoxScript. For a real box, a handler is registered through WhenShown before MsgBox is called,
 * since MsgBox returns only once it has an answer; the handler copies what the box shows and then
 * closes it. The scripted tests declare their expectations first, call MsgBox, and compare the
 * answers with the script's record. Failures that a script raises itself are provoked in small
 * functions and caught there, so that they count as passes.
 */
#include "platform/message_box.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

#include "platform/modal_service.h"
#include "support/message_box_script.h"
#include "widget_driver.h"

namespace meridant {
namespace {

TEST(MessageBox, ClosingABoxAnswersWithItsCancelButton) {
    EXPECT_EQ(MsgBoxCloseResult(MsgButtons::OK), MsgResult::OK);
    EXPECT_EQ(MsgBoxCloseResult(MsgButtons::OKCancel), MsgResult::Cancel);
    EXPECT_EQ(MsgBoxCloseResult(MsgButtons::YesNoCancel), MsgResult::Cancel);
    EXPECT_EQ(MsgBoxCloseResult(MsgButtons::RetryCancel), MsgResult::Cancel);
    // A YesNo box has no Cancel button, so closing it answers No.
    EXPECT_EQ(MsgBoxCloseResult(MsgButtons::YesNo), MsgResult::No);
    // The results keep their customary numbers.
    EXPECT_EQ(static_cast<int>(MsgResult::OK), 1);
    EXPECT_EQ(static_cast<int>(MsgResult::Cancel), 2);
    EXPECT_EQ(static_cast<int>(MsgResult::Retry), 4);
    EXPECT_EQ(static_cast<int>(MsgResult::Yes), 6);
    EXPECT_EQ(static_cast<int>(MsgResult::No), 7);
}

// A copy taken while the box is up, so that a test can compare after MsgBox has returned without
// touching the box. The parent is kept only as an address to compare.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr;
};

// The real box, closed by Escape, or by pressing one of its buttons.
MsgResult ShowRealBox(const QString& text, MsgButtons buttons, MsgIcon icon, SeenBox& seen,
                      QMessageBox::StandardButton press = QMessageBox::NoButton) {
    // Registered before MsgBox, which blocks until the box is closed. The handler fills seen by
    // reference before that call returns.
    WhenShown<QMessageBox>([&seen, press](QMessageBox* box) {
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                box->parentWidget()};
        if (press != QMessageBox::NoButton) {
            // QMessageBox::button() returns null for a button the box lacks, so press must be one
            // that the chosen MsgButtons value puts there.
            box->button(press)->click();
        } else {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers at once and takes no ownership, so the event can live on the
            // stack.
            QApplication::sendEvent(box, &escape);
        }
    });
    return MsgBox(text, buttons, icon);
}

TEST(MessageBox, RealBoxShowsTheProgramTitleButtonsAndIcon) {
    SeenBox seen;
    EXPECT_EQ(ShowRealBox("Save first?", MsgButtons::YesNoCancel, MsgIcon::Exclamation, seen),
              MsgResult::Cancel);
    EXPECT_EQ(seen.title, "MERIDANT");
    EXPECT_EQ(seen.text, "Save first?");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    EXPECT_EQ(ShowRealBox("Done", MsgButtons::OK, MsgIcon::None, seen), MsgResult::OK);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(ShowRealBox("Overwrite?", MsgButtons::OKCancel, MsgIcon::Question, seen),
              MsgResult::Cancel);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    // Retry is pressed because Escape would answer Cancel and could not show that a button's own
    // result comes back.
    EXPECT_EQ(
        ShowRealBox("No answer", MsgButtons::RetryCancel, MsgIcon::None, seen, QMessageBox::Retry),
        MsgResult::Retry);
    EXPECT_EQ(seen.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(ShowRealBox("Sure?", MsgButtons::YesNo, MsgIcon::Question, seen), MsgResult::No);
    EXPECT_EQ(ShowRealBox("Sure?", MsgButtons::YesNo, MsgIcon::Question, seen, QMessageBox::Yes),
              MsgResult::Yes);
}

TEST(MessageBox, RealBoxTakesTheModalParentAndTheSetTitle) {
    QWidget mainWindow;
    SetModalParent(&mainWindow);
    SetProgramTitle("Other title");
    SeenBox seen;
    ShowRealBox("text", MsgButtons::OK, MsgIcon::None, seen);
    // Title and parent outlive the test, so both are put back before the expectations; the parent
    // must also be cleared before mainWindow is destroyed.
    SetProgramTitle("MERIDANT");
    SetModalParent(nullptr);
    EXPECT_EQ(seen.parent, &mainWindow);
    EXPECT_EQ(seen.title, "Other title");
}

TEST(MsgBoxScript, AnswersExpectedBoxesInOrderAndRecordsThem) {
    MsgBoxScript script;
    // The expected text is only a part of the box's text: "Overwrite" matches the longer question
    // below.
    script.Expect("Overwrite", MsgResult::Cancel, MsgButtons::OKCancel, MsgIcon::Question);
    // One expectation covers two boxes here, so the script is done after 1 + 2 + 1 = 4 boxes. No
    // result is given, and the answer is OK.
    script.Expect("Not IsNumeric").Times(2);
    script.Expect("file error.", MsgResult::OK);

    EXPECT_EQ(MsgBox("\"a.dat\"file will be Overwrite,Continue?", MsgButtons::OKCancel,
                     MsgIcon::Question),
              MsgResult::Cancel);
    EXPECT_EQ(MsgBox("Not IsNumeric"), MsgResult::OK);
    EXPECT_EQ(MsgBox("Not IsNumeric"), MsgResult::OK);
    EXPECT_FALSE(script.Done());
    EXPECT_EQ(MsgBox("file error."), MsgResult::OK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.ShownCount(), 4);
    EXPECT_EQ(script.CountOf("Not IsNumeric"), 2);
    EXPECT_EQ(script.Shown()[0].buttons, MsgButtons::OKCancel);
    EXPECT_TRUE(script.Shown()[3].expected);
}

// The failures of a script are reported from functions, as gtest-spi requires.
void ShowUnexpectedBox() {
    MsgBoxScript script;
    // An unexpected box is recorded and still gets an answer, Cancel for OKCancel, so the calling
    // code can run on.
    EXPECT_EQ(MsgBox("Surprise", MsgButtons::OKCancel), MsgResult::Cancel);
    EXPECT_FALSE(script.Shown()[0].expected);
}
void ShowTheWrongBox() {
    MsgBoxScript script;
    script.Expect("first", MsgResult::Yes);
    // The unexpected box does not use up the expectation: "first" is still answered with Yes
    // afterwards.
    MsgBox("second", MsgButtons::YesNoCancel);
    EXPECT_EQ(MsgBox("first", MsgButtons::YesNoCancel), MsgResult::Yes);
}
void LeaveAnExpectedBoxUnshown() {
    MsgBoxScript script;
    // The failure comes when the script is destroyed at the end of the function, which therefore
    // has to happen inside the checking macro.
    script.Expect("never shown");
}
void ShowABoxWithOtherButtons() {
    MsgBoxScript script;
    script.Expect("Clear?", MsgResult::OK).Buttons(MsgButtons::OKCancel);
    MsgBox("Clear?", MsgButtons::OK);
}
void ShowABoxWithAnotherIcon() {
    MsgBoxScript script;
    script.Expect("Clear?", MsgResult::OK).Icon(MsgIcon::Exclamation);
    MsgBox("Clear?", MsgButtons::OKCancel, MsgIcon::Question);
}

TEST(MsgBoxScript, FailsTheTestForBoxesItDidNotExpectOrThatWereNotShown) {
    // The macro accepts exactly one failure, so a failed expectation inside one of these functions
    // would be a second one and fail this test too.
    EXPECT_NONFATAL_FAILURE(ShowUnexpectedBox(), "Unexpected message box: \"Surprise\"");
    EXPECT_NONFATAL_FAILURE(ShowTheWrongBox(), "Unexpected message box: \"second\"");
    EXPECT_NONFATAL_FAILURE(LeaveAnExpectedBoxUnshown(), "was not shown: \"never shown\"");
    EXPECT_NONFATAL_FAILURE(ShowABoxWithOtherButtons(), "expected OKCancel");
    EXPECT_NONFATAL_FAILURE(ShowABoxWithAnotherIcon(), "expected Exclamation");
}

}  // namespace
}  // namespace meridant

/*
 * Answers message boxes from a queue of expectations through the message box hook. Construction
 * installs the hook, which passes each box to Answer; that compares it with the front of the
 * queue, logs it and picks the result. Failures are reported without stopping the test, so the
 * code that showed the box still gets an answer.
 */
#include "support/message_box_script.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace meridant {

namespace {

const char* ButtonsName(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return "OK";
        case MsgButtons::OKCancel:
            return "OKCancel";
        case MsgButtons::YesNoCancel:
            return "YesNoCancel";
        case MsgButtons::YesNo:
            return "YesNo";
        case MsgButtons::RetryCancel:
            return "RetryCancel";
    }
    return "?";
}

const char* IconName(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return "None";
        case MsgIcon::Question:
            return "Question";
        case MsgIcon::Exclamation:
            return "Exclamation";
        case MsgIcon::Critical:
            return "Critical";
        case MsgIcon::Information:
            return "Information";
    }
    return "?";
}

}  // namespace

MsgBoxScript::MsgBoxScript() {
    SetMsgBoxHook([this](const QString& text, MsgButtons buttons, MsgIcon icon) {
        // The answer is settled before events run, so a second box shown by them meets the next
        // expectation and is logged after this one.
        const MsgResult answer = Answer(text, buttons, icon);
        if (runEvents_) {
            QElapsedTimer open;
            open.start();
            do {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            } while (open.elapsed() < 20);
        }
        return answer;
    });
}

MsgBoxScript::~MsgBoxScript() {
    // The hook captures this object, so it goes first.
    SetMsgBoxHook({});
    VerifyDone();
}

MsgBoxScript::Expectation& MsgBoxScript::Expect(const QString& textPart, MsgResult answer) {
    Expectation expectation;
    expectation.text = textPart;
    expectation.answer = answer;
    expected_.push_back(expectation);
    // A deque keeps references to its other elements valid through push_back and pop_front, so
    // chained setters write to the queued entry.
    return expected_.back();
}

MsgBoxScript::Expectation& MsgBoxScript::Expect(const QString& textPart, MsgResult answer,
                                                MsgButtons buttons, MsgIcon icon) {
    return Expect(textPart, answer).Buttons(buttons).Icon(icon);
}

int MsgBoxScript::CountOf(const QString& textPart) const {
    int count = 0;
    for (const ShownBox& box : shown_) {
        if (box.text.contains(textPart)) ++count;
    }
    return count;
}

void MsgBoxScript::VerifyDone() {
    for (const Expectation& expectation : expected_) {
        ADD_FAILURE() << "Expected message box was not shown: \"" << expectation.text.toStdString()
                      << "\"";
    }
    expected_.clear();
}

MsgResult MsgBoxScript::Answer(const QString& text, MsgButtons buttons, MsgIcon icon) {
    const MsgResult closing = MsgBoxCloseResult(buttons);
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected message box: \"" << text.toStdString() << "\" ("
                      << ButtonsName(buttons) << ", " << IconName(icon) << ")";
        shown_.push_back({text, buttons, icon, closing, false});
        return closing;
    }
    Expectation& next = expected_.front();
    // On a mismatch the expectation stays at the front for a later box to meet.
    if (!text.contains(next.text)) {
        ADD_FAILURE() << "Unexpected message box: \"" << text.toStdString()
                      << "\" while expecting \"" << next.text.toStdString() << "\"";
        shown_.push_back({text, buttons, icon, closing, false});
        return closing;
    }
    // Wrong buttons or a wrong icon add a failure, but the box still uses up the expectation and
    // gets its scripted answer.
    if (next.buttons && *next.buttons != buttons) {
        ADD_FAILURE() << "Message box \"" << text.toStdString() << "\" has buttons "
                      << ButtonsName(buttons) << ", expected " << ButtonsName(*next.buttons);
    }
    if (next.icon && *next.icon != icon) {
        ADD_FAILURE() << "Message box \"" << text.toStdString() << "\" has icon " << IconName(icon)
                      << ", expected " << IconName(*next.icon);
    }
    // Copied out first, since pop_front destroys the entry that next refers to.
    const MsgResult answer = next.answer;
    // With Times(3) the count goes 2, 1, 0 and the third box removes the entry; a count of 0 or
    // less still serves one box.
    if (--next.times <= 0) expected_.pop_front();
    shown_.push_back({text, buttons, icon, answer, true});
    return answer;
}

}  // namespace meridant

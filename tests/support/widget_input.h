#pragma once
// Driving controls as a user does: keys (with the shortcut check that comes before each of
// them), typing, focus changes, list choices and mouse presses, and a shown, active window so
// that focus can be followed; texts in test messages as text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace meridant::test {

// Lets the event loop run for a moment (popups showing and hiding, timers of zero).
inline void Settle(int ms = 20) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < ms);
}

// Shows a window and makes it the active window, so that focus and key events reach it.
inline void ShowActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    window->activateWindow();
    Settle(30);
}
inline void ShowActive(QWidget& window) { ShowActive(&window); }

// A key pressed and released on `target`, with the text it types; the shortcut check comes
// first, as for a real key.
inline void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent shortcut(QEvent::ShortcutOverride, key, mods, text);
    QCoreApplication::sendEvent(target, &shortcut);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types `text` character by character into `target` (printable ASCII and other characters
// alike).
inline void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        KeyClick(target, key, Qt::NoModifier, QString(c));
    }
}

// Types one character into the control that has the focus.
inline void TypeChar(QChar c) {
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    TypeText(target, QString(c));
}

inline void PressEnter(QWidget* target) {
    KeyClick(target, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

// Ctrl with a letter key (Qt::Key_C ...), as the keyboard gives it: with its control character.
inline void PressCtrl(QWidget* target, int letterKey) {
    KeyClick(target, letterKey, Qt::ControlModifier, QString(QChar(letterKey - Qt::Key_A + 1)));
}

// Replaces a box's whole text by typing, as a user does: select all, delete, type.
inline void TypeOver(QWidget* box, const QString& text) {
    PressCtrl(box, Qt::Key_A);
    KeyClick(box, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    TypeText(box, text);
}

// The focus arrives at or leaves a control (its handlers run as for the user).
inline void FocusIn(QWidget* target, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent event(QEvent::FocusIn, reason);
    QCoreApplication::sendEvent(target, &event);
}
inline void FocusOut(QWidget* target, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent event(QEvent::FocusOut, reason);
    QCoreApplication::sendEvent(target, &event);
}

// Enters a text box, replaces its text by typing, and leaves it.
inline void TypeInto(QWidget* box, const QString& text) {
    FocusIn(box);
    TypeOver(box, text);
    FocusOut(box);
}

// The user picks item `index` from the list's popup (the list's choice event).
inline void Choose(QComboBox* list, int index) {
    ASSERT_TRUE(index >= 0 && index < list->count()) << index;
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The user picks the item with this text.
inline void ChooseText(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    Choose(list, index);
}

// Chooses item `index` of a closed list with the keyboard (Home, then Down).
inline void ChooseItem(QComboBox* list, int index) {
    KeyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) KeyClick(list, Qt::Key_Down);
}

inline void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Press and release of the left button at `at`.
inline void ClickAt(QWidget* target, const QPoint& at) {
    SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The whole sequence of a double click at `at`: press, release, double click, release.
inline void DoubleClickAt(QWidget* target, const QPoint& at) {
    ClickAt(target, at);
    SendMouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

}  // namespace meridant::test

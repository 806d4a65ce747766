#pragma once
// A fresh document in a temporary program folder with the build's language files, English,
// band variant 0, a recording main window, and a message-box script that fails the test on any
// box it was not told to expect; plus helpers that drive controls as a user does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <memory>

#include "model/band_checks.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/app_services.h"
#include "platform/file_dialogs.h"
#include "platform/modal_service.h"
#include "signalling/signal_grid.h"
#include "support/fake_main_window.h"
#include "support/message_box_script.h"
#include "support/temp_program_folder.h"

namespace meridant::test {

inline void SelectBand(int band) {
    BandIndex = band;
    BandText = BandTextOf(band);
    ParseBandLimits();
}

class SignallingTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<TempProgramFolder>(true);
        SetLanguage(1);
        InitMessageTexts();
        InitButtonCaptions();
        ModelName = QStringLiteral("RIDANT");
        ModelDisplayName = ModelDisplayNameOf(ModelName);
        SelectBand(0);
        NewData();
        ResetProgramExitRequest();
        window = std::make_unique<FakeMainWindow>();
        boxes = std::make_unique<MsgBoxScript>();
    }

    void TearDown() override {
        boxes.reset();
        window.reset();
        SetFileDialogHook({});
        SetModalHook({});
        ResetProgramExitRequest();
        SetLanguage(1);
        SelectBand(0);
        NewData();
        folder.reset();
    }

    std::unique_ptr<TempProgramFolder> folder;
    std::unique_ptr<FakeMainWindow> window;
    std::unique_ptr<MsgBoxScript> boxes;
};

// ---- Driving controls --------------------------------------------------------------------

inline void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types `text` character by character.
inline void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        KeyClick(target, key, Qt::NoModifier, QString(c));
    }
}

inline void PressEnter(QWidget* target) {
    KeyClick(target, Qt::Key_Return, {}, QStringLiteral("\r"));
}

// The focus arrives at or leaves a control (its handlers run as for the user).
inline void FocusIn(QWidget* target) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(target, &event);
}
inline void FocusOut(QWidget* target) {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(target, &event);
}

// Enters a text box, replaces its text by typing, and leaves it.
inline void TypeInto(QWidget* box, const QString& text) {
    FocusIn(box);
    KeyClick(box, Qt::Key_A, Qt::ControlModifier);
    KeyClick(box, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    TypeText(box, text);
    FocusOut(box);
}

// Chooses item `index` of a drop-down list with the keyboard (Home, then Down).
inline void ChooseItem(QComboBox* combo, int index) {
    KeyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) KeyClick(combo, Qt::Key_Down);
}

inline void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Press and release on a body cell of a shown grid.
inline void ClickCell(SignalGrid* grid, int row, int col) {
    const QPoint at = grid->CellRect(row, col).center();
    SendMouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// Shows a page on the offscreen screen so that its grid is laid out.
inline void ShowPage(QWidget* page) {
    page->show();
    QApplication::processEvents();
}

}  // namespace meridant::test

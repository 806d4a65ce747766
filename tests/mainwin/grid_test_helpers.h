#pragma once
// Driving the grids as a user does: clicks and double clicks on cells with the real mouse
// sequence, typing into editors, and a shown, active window so that focus can be checked.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "mainwin/grid_adapter.h"
#include "model/band_checks.h"
#include "model/new_document.h"
#include "model/program_settings.h"

namespace meridant::test {

inline void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Scrolls the cell into view and gives its centre in viewport coordinates.
inline QPoint CellCentre(FlexGrid* grid, int row, int col) {
    grid->scrollToItem(grid->item(row - 1, col - 1));
    return grid->CellRect(row, col).center();
}

// Press and release on a cell: the current cell moves there, then the click.
inline void ClickCell(FlexGrid* grid, int row, int col) {
    const QPoint at = CellCentre(grid, row, col);
    SendMouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// The whole sequence of a double click: press, release, double click, release.
inline void DoubleClickCell(FlexGrid* grid, int row, int col) {
    const QPoint at = CellCentre(grid, row, col);
    SendMouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton);
    SendMouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
    SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    SendMouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// A key pressed and released on `target`, with the text it types.
inline void KeyClick(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// Types `text` character by character (printable ASCII and other characters alike).
inline void TypeText(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
        KeyClick(target, key, Qt::NoModifier, QString(c));
    }
}

inline void PressEnter(QWidget* target) {
    KeyClick(target, Qt::Key_Return, {}, QStringLiteral("\r"));
}

// Replaces an editor's whole text by typing, as a user does after the editor selected it.
inline void TypeOver(QWidget* editor, const QString& text) {
    KeyClick(editor, Qt::Key_A, Qt::ControlModifier);
    KeyClick(editor, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    TypeText(editor, text);
}

// Lets the event loop run for a moment (popups showing and hiding).
inline void Settle(int ms = 20) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (timer.elapsed() < ms);
}

// A top-level window holding one widget per grid place, shown and active.
class GridWindow {
public:
    explicit GridWindow(int places) : window_(std::make_unique<QWidget>()) {
        auto* box = new QVBoxLayout(window_.get());
        for (int i = 0; i < places; ++i) {
            auto* place = new QWidget(window_.get());
            auto* inner = new QVBoxLayout(place);
            inner->setContentsMargins(0, 0, 0, 0);
            box->addWidget(place);
            places_.push_back(place);
        }
        window_->resize(1100, 700);
    }
    QWidget* Place(int i) const { return places_.at(static_cast<size_t>(i)); }
    void Show() {
        window_->show();
        QApplication::setActiveWindow(window_.get());
        window_->activateWindow();
        Settle(30);
    }
    QWidget* Window() const { return window_.get(); }

private:
    std::unique_ptr<QWidget> window_;
    std::vector<QWidget*> places_;
};

// A new English document under model RIDANT and the first band variant.
inline void NewEnglishDocument() {
    LangIndex = 1;
    LangFileName = QStringLiteral("english.ini");
    LangPath = QStringLiteral("\\language\\english.ini");
    ModelName = QStringLiteral("RIDANT");
    BandIndex = 0;
    BandText = QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
    ParseBandLimits();
    FmLow = 76.0;
    FmHigh = 108.0;
    NewData();
    CurChannelNo = 0;
    CurGridRow = 0;
    CurGridCol = 0;
}

}  // namespace meridant::test

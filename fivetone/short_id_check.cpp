/*
 * Puts off the report of a short ID with a zero-length timer, testing the reasons for silence
 * before and after the wait.
 */
#include "fivetone/short_id_check.h"

#include <QApplication>
#include <QTimer>

#include "platform/controls.h"

namespace meridant {

ShortIdCheck::ShortIdCheck(QWidget* window, TextBox* box, int length, const QWidget* okButton,
                           const QWidget* cancelButton, const bool& closing)
    : window_(window),
      box_(box),
      length_(length),
      okButton_(okButton),
      cancelButton_(cancelButton),
      closing_(closing) {}

bool ShortIdCheck::StandsBack() const {
    if (closing_ || box_->text().size() >= length_) return true;
    const QWidget* next = QApplication::focusWidget();
    return next == okButton_ || next == cancelButton_;
}

void ShortIdCheck::BoxLeft(std::function<void()> refuse) {
    if (StandsBack() || pending_) return;
    pending_ = true;
    // With `window_` as context the call is dropped once the window is destroyed; this object must
    // last as long.
    QTimer::singleShot(0, window_, [this, refuse = std::move(refuse)] {
        // Cleared before `refuse`, so a later loss of focus can be reported again.
        pending_ = false;
        if (StandsBack() || box_->hasFocus()) return;
        refuse();
    });
}

}  // namespace meridant

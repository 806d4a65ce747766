#pragma once
// The check of an ID box when the focus leaves it. An ID shorter than it must be is reported
// once the focus change is over, not in the middle of it; and not at all when the focus went
// to the window's OK button, whose own check reports it (so that a click on OK shows the
// message once), nor to Cancel (the user is leaving), nor when the window is closing or the
// focus has come back to the box meanwhile.
#include <functional>

class QWidget;

namespace meridant {

class TextBox;

class ShortIdCheck {
public:
    // `box` must hold `length` characters; `closing` is the window's flag that it is going.
    ShortIdCheck(QWidget* window, TextBox* box, int length, const QWidget* okButton,
                 const QWidget* cancelButton, const bool& closing);

    // From the box's LostFocus: when the box holds fewer than `length` characters, `refuse`
    // runs after the focus change, unless one of the reasons above holds then. A box left
    // again before that is reported once.
    void BoxLeft(std::function<void()> refuse);

private:
    bool StandsBack() const;

    QWidget* window_;
    TextBox* box_;
    int length_;
    const QWidget* okButton_;
    const QWidget* cancelButton_;
    const bool& closing_;
    bool pending_ = false;
};

}  // namespace meridant

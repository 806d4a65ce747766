#pragma once
// A script of the message boxes a test expects, installed for the lifetime of the object.
// Each box shown must match the next expectation (its text contains the expected text; the
// buttons and icon when given); it then answers with the scripted result. A box that is not
// expected, or an expectation still waiting when the script ends, fails the test.
#include <deque>
#include <optional>
#include <vector>

#include "platform/message_box.h"

namespace meridant {

class MsgBoxScript {
public:
    struct Expectation {
        QString text;  // a part of the box's text, or the whole text
        MsgResult answer = MsgResult::OK;
        std::optional<MsgButtons> buttons;
        std::optional<MsgIcon> icon;
        int times = 1;

        Expectation& Buttons(MsgButtons b) {
            buttons = b;
            return *this;
        }
        Expectation& Icon(MsgIcon i) {
            icon = i;
            return *this;
        }
        // The same box, answered the same way, `n` times in a row.
        Expectation& Times(int n) {
            times = n;
            return *this;
        }
    };

    struct ShownBox {
        QString text;
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult answer;
        bool expected;
    };

    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    // Queues the next expected box. The reference stays valid until the box has been shown.
    Expectation& Expect(const QString& textPart, MsgResult answer = MsgResult::OK);
    // Queues the next expected box with its buttons and icon.
    Expectation& Expect(const QString& textPart, MsgResult answer, MsgButtons buttons,
                        MsgIcon icon);

    // Every box shown while the script was installed, in order (unexpected ones included).
    const std::vector<ShownBox>& Shown() const { return shown_; }
    int ShownCount() const { return static_cast<int>(shown_.size()); }
    // Number of shown boxes whose text contains `textPart`.
    int CountOf(const QString& textPart) const;
    // True when every expected box has been shown.
    bool Done() const { return expected_.empty(); }
    // Fails the test for every expectation still waiting, then forgets them.
    void VerifyDone();
    // From now on each box lets the event loop run for a moment before it is answered, as a
    // real modal box does: work deferred to the event loop (timers of zero) runs while the box
    // is open, and a box that work shows is a second box on top of the first.
    void RunEventsWhileShown() { runEvents_ = true; }

private:
    MsgResult Answer(const QString& text, MsgButtons buttons, MsgIcon icon);

    std::deque<Expectation> expected_;
    std::vector<ShownBox> shown_;
    bool runEvents_ = false;
};

}  // namespace meridant

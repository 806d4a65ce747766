/*
 * Turns each call on the main window interface into an entry of name and arguments at the end of
 * one list, which the text and count queries read back. Construction and destruction swap the
 * registered window around that.
 */
#include "support/fake_main_window.h"

namespace meridant {

// The previous window is read in the initializer, before this object takes its place.
FakeMainWindow::FakeMainWindow() : previous_(MainWindow()) { SetMainWindow(this); }

FakeMainWindow::~FakeMainWindow() {
    // Restores only while this object is still registered, so a window set later stays.
    if (MainWindow() == this) SetMainWindow(previous_);
}

void FakeMainWindow::Form_ReLoad() { Record("Form_ReLoad"); }
void FakeMainWindow::LoadShowByModel() { Record("LoadShowByModel"); }
void FakeMainWindow::ReShowListByData() { Record("ReShowListByData"); }
void FakeMainWindow::ReShowRadioListByData() { Record("ReShowRadioListByData"); }
void FakeMainWindow::ReShowAMListByData() { Record("ReShowAMListByData"); }
void FakeMainWindow::ShowListByData() { Record("ShowListByData"); }
void FakeMainWindow::LoadShowTree() { Record("LoadShowTree"); }
void FakeMainWindow::ReShowGrid(int gridIndex, int channelNo) {
    Record("ReShowGrid", {gridIndex, channelNo});
}

QStringList FakeMainWindow::CallTexts() const {
    QStringList texts;
    for (const Call& call : calls_) {
        QString text = call.name;
        if (!call.args.empty()) {
            QStringList args;
            for (int arg : call.args) args << QString::number(arg);
            text += u'(' + args.join(u',') + u')';
        }
        texts << text;
    }
    return texts;
}

// Compares whole names and ignores arguments: ReShowGrid(0,5) and ReShowGrid(1,2) count as two of
// "ReShowGrid".
int FakeMainWindow::Count(const QString& name) const {
    int count = 0;
    for (const Call& call : calls_) {
        if (call.name == name) ++count;
    }
    return count;
}

void FakeMainWindow::Record(const char* name, std::vector<int> args) {
    calls_.push_back({QString::fromLatin1(name), std::move(args)});
}

}  // namespace meridant

#pragma once
// The user-defined 5-tone standard: the sixteen tone frequencies of the digits 0..F
// (UserToneTable of the working copy SettingsWork, in 0.1 Hz), typed in Hz and kept within
// 288.5 to 3106.0 Hz. OK stores into the working copy only; the 5-tone page's OK takes it into
// the configuration.
#include <QDialog>
#include <array>

#include "platform/controls.h"

class QLabel;
class QPushButton;

namespace meridant {

class Frm5ToneDefTS : public QDialog {
    Q_OBJECT
public:
    explicit Frm5ToneDefTS(QWidget* parent = nullptr);
    ~Frm5ToneDefTS() override;

    // ---- Controls, by their names in the program ----
    std::array<QLabel*, 16> Label1{};
    std::array<TextBox*, 16> Text1{};
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // ---- Routines and event handlers ----
    void Form_Load();
    void InitUserStdDialog();
    void ShowUserStdTones();
    void Text1_GotFocus(int Index);
    void Text1_LostFocus(int Index);
    void CommandOK_Click();
    void CommandCancel_Click();

private:
    int focusedBox_ = -1;  // the box that holds the focus, -1 for none
};

}  // namespace meridant

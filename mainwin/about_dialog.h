#pragma once
// The About dialog: the program's icon, title and version, two descriptive texts, an OK
// button and a button that starts the system information program.
#include <QDialog>
#include <QIcon>

class QFrame;
class QLabel;
class QPushButton;

namespace meridant {

// The program's version.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;
// "1.0.0": major, minor and revision joined by ".", without leading zeros.
QString ProgramVersionText();

// The program's icon (window icon and the picture of the About dialog), drawn in code.
QIcon ProgramIcon();

// The message shown when the system information program cannot be started.
inline constexpr const char* kSysInfoUnavailable = "此时系统信息不可用";

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Finds and starts the system information program; shows kSysInfoUnavailable when there is
    // none or it cannot be started. The dialog stays open.
    void StartSysInfo();

    void cmdOK_Click();
    void cmdSysInfo_Click();

    // Controls, by their names in the program.
    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QFrame* Line1[2] = {nullptr, nullptr};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

private:
    void Form_Load();
};

}  // namespace meridant

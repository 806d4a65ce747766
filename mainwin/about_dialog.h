#pragma once
// The About dialog: the program's icon, title and version, two descriptive texts, an OK
// button and a button that starts the system information program.
#include <QDialog>
#include <QIcon>
#include <QString>
#include <functional>
#include <optional>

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

// The registry keys and values that name the system information program.
inline constexpr const char* kSysInfoPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* kSysInfoPathValue = "PATH";
inline constexpr const char* kSysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr const char* kSysInfoLocationValue = "MSINFO";

// The root keys of the system registry that the dialog reads.
enum class RegistryRoot { LocalMachine };

// Reads a string value of the system registry: its data, or nothing when the key cannot be
// opened, the value is absent or is not a string. This platform has no registry, so every
// look-up finds nothing unless a hook (tests) answers in its place; an empty hook restores that.
using RegistryValueHook = std::function<std::optional<QString>(
    RegistryRoot root, const QString& keyName, const QString& valueName)>;
void SetRegistryValueHook(RegistryValueHook hook);

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    // Finds and starts the system information program; shows kSysInfoUnavailable when there is
    // none or it cannot be started. The dialog stays open.
    void StartSysInfo();
    // Reads value `valueName` of key `keyName` below `root` into `value` (cut at its first NUL);
    // false, with an empty text, when it cannot be read.
    bool GetKeyValue(RegistryRoot root, const QString& keyName, const QString& valueName,
                     QString& value) const;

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

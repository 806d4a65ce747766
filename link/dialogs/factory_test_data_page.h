#pragma once
// The test-data page: the 16 factory test bytes, each in a box as two hexadecimal digits, with
// their built-in labels (bytes 0, 1 and 15 are carried but not shown). Load and Save read and
// write a ".ted" file; OK takes the boxes over into TestData. The page does not mark the
// document modified itself: the modified check compares TestData with FileTestData.
#include <QDialog>
#include <array>

#include "link/exchange/factory_test_data.h"
#include "platform/controls.h"

class QLabel;
class QPushButton;

namespace meridant {

class FrmTestData : public QDialog {
    Q_OBJECT
public:
    explicit FrmTestData(QWidget* parent = nullptr);
    ~FrmTestData() override;

    // Controls, by their names in the program: one box and one label per test byte, the
    // Load (0) and Save (1) buttons.
    std::array<TextBox*, kTestDataSize> Text1{};
    std::array<QLabel*, kTestDataSize> Label1{};
    std::array<QPushButton*, 2> Command1{};
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // Sets the captions, takes the page's copy of TestData and shows it.
    void Form_Load();
    // 0: Load a ".ted" file into the page's copy and show it; 1: Save the boxes to a ".ted"
    // file. A cancelled dialog reads and writes nothing; a chosen name that is not exact
    // (IsExactFileName) shows "file error." and writes nothing.
    void Command1_Click(int Index);
    // The boxes into TestData; the page closes.
    void CommandOK_Click();
    // Closes the page; TestData does not change.
    void CommandCancel_Click();

    // The file filter of the Load and Save dialogs in the current language.
    static QString FileFilter();
    // The built-in label of test byte `index` in language `langIndex` (2 Chinese, English
    // otherwise); empty for byte 0.
    static QString LabelText(int index, int langIndex);

private:
    void SetCaptions();
    void ShowCopy();
    // The page's copy from the boxes; an empty box keeps the copy's value.
    void TakeCopyFromBoxes();
    // Boxes left empty show the value they keep again.
    void ShowKeptValues();

    TestBytes copy_{};
};

}  // namespace meridant

#pragma once
// The radio-information page: shows the information block the radio keeps about itself
// (RadioInfo), read only. The radio link shows it at the end of a radio-information read; the
// printed report loads it without showing it and reads its captions and texts. Its captions
// are built in, in English and Chinese.
#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace meridant {

class FrmEMG : public QDialog {
    Q_OBJECT
public:
    // Loading fills the band list, sets the captions and shows RadioInfo (ShowByData).
    explicit FrmEMG(QWidget* parent = nullptr);

    // Controls, by their names in the program. Text1(4), the maintenance description, is a
    // box three rows tall (Text1_4; Text1[4] stays empty); Text() reads any of them.
    QLabel* Label2 = nullptr;
    std::array<QLabel*, 14> Label1{};
    std::array<QLineEdit*, 12> Text1{};
    QPlainTextEdit* Text1_4 = nullptr;
    std::array<QComboBox*, 2> Combo1{};
    QGroupBox* Frame1 = nullptr;
    QPushButton* CommandClose = nullptr;
    QPushButton* CommandHelp = nullptr;

    // The text of box Text1(index); an empty text for an index outside 0..11.
    QString Text(int index) const;

    // Fills the model list, the band and the twelve boxes from RadioInfo.
    void ShowByData();
    void CommandClose_Click();

private:
    void LoadShowByLanguage();
    // Layout: widens the value column when the band list needs it.
    void WidenColumnToBandTexts();
};

}  // namespace meridant

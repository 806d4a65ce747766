#pragma once
// The print selection dialog and the report driver. The user ticks the sections of the report,
// may open the printer set-up dialog, and presses OK; the driver then shows the printer dialog
// and prints the ticked sections in a fixed order as one print job. The dialog closes when the
// report went through to its end; otherwise it stays open with its ticks.
#include <QDialog>
#include <array>
#include <cstdint>

#include "report/printer_dialog.h"

class QCheckBox;
class QPushButton;
class QWidget;

namespace meridant {

inline constexpr int kPrintItemCount = 10;

// Element i: the value of Check1(i) when OK was last pressed: 0 channels, 1 VHF channels, 2
// radio channels, 3 function options, 4 DTMF, 5 2-tone, 6 5-tone, 7 communication book, 8
// embedded message (radio information), 9 emergency alarm. Elements 1 and 2 select nothing.
extern std::array<int16_t, kPrintItemCount> PrintSelect;
// True when the last print run went through to the end of the document.
extern bool PrintDone;

// Sets the captions of the controls named "Command1" and "Command2" of `frm` to the print
// texts OK and Cancel of the current language.
void SetPrintOkCancelCaptions(QWidget* frm);

class FrmPrintList : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintList(QWidget* parent = nullptr);
    ~FrmPrintList() override;

    // ---- Controls, by their names in the program ----
    // Check1(1) and Check1(2) are never shown.
    std::array<QCheckBox*, kPrintItemCount> Check1{};
    QPushButton* CommandSelAll = nullptr;
    QPushButton* CommandClrAll = nullptr;
    QPushButton* CommandSet = nullptr;
    QPushButton* Command1 = nullptr;  // OK: print
    QPushButton* Command2 = nullptr;  // Cancel
    CommonPrinterDialog CommonDialog1;

    // ---- Routines ----
    void LoadShowByLanguage();
    void SavePrintSelect();
    // Prints the report of the sections PrintSelect names; sets PrintDone.
    void PrintReport();

    // ---- Event handlers ----
    void Form_Load();
    void CommandSelAll_Click();
    void CommandClrAll_Click();
    void CommandSet_Click();
    void Command1_Click();
    void Command2_Click();

private:
    void CreateControls();
};

}  // namespace meridant

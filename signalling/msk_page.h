#pragma once
// The MSK page: the MSK settings (own and group ID, hop frequency, delays, PTT ID, decode
// response, side tone) and its 32 entries (valid flag, call type, IDs, message code, name).
// The page works on the working copy MskWork, filled from CurData when it loads; entries are
// stored into the copy when the user switches to another entry and at OK, the settings at OK.
// OK copies the copy back and re-points the channels' MSK references; Cancel drops it.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "model/records.h"
#include "platform/controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace meridant {

// The page's working copy of the MSK block.
extern MskBlock MskWork;

// An MSK ID as stored: an empty text or one that is not hexadecimal gives "0000"; a shorter
// one is filled with "0" on the left to four characters; a longer one is kept.
QString NormalizeMskId(const QString& text);
// The hop frequency in whole MHz for a text: 145 for a text that is no number; otherwise the
// number rounded (halves to even) and kept within the bands: below the VHF band its lower
// limit, above the UHF band its upper limit, between the bands the nearer edge by the rule
// "300 MHz and above: UHF lower limit, else VHF upper limit". Limits rounded to whole MHz.
int16_t ClampHopFreq(const QString& text);

class FrmMSK : public QDialog {
    Q_OBJECT
public:
    // Loads the page.
    explicit FrmMSK(QWidget* parent = nullptr);
    ~FrmMSK() override;

    // The entry 0..31 shown on the entries tab.
    int16_t CurMskEntry = 0;

    QTabWidget* SSTab1 = nullptr;
    // Tab 0: entries.
    std::array<QLabel*, 2> Label1{};
    std::array<QComboBox*, 2> Combo1{};  // entry number, call type
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check2 = nullptr;  // entry valid
    std::array<QLabel*, 4> Label4{};
    std::array<TextBox*, 4> Text1{};  // individual ID, group ID, message code, name
    // Tab 1: settings.
    std::array<QLabel*, 3> Label3{};
    std::array<TextBox*, 3> Text2{};  // own ID, group ID, hop frequency
    std::array<QLabel*, 4> Label2{};
    std::array<QComboBox*, 4> Combo2{};  // TX delay, PTT ID, decode response, auto reset
    QCheckBox* Check1 = nullptr;         // side tone
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // Handlers.
    void Check2_Click();
    void FrmMSK_Combo1_Click(int Index);
    void Text1_LostFocus(int Index);
    void Text2_LostFocus(int Index);
    void CommandOK_Click();
    void CommandCancel_Click();

private:
    void InitMskPage();
    void FillMskLists();
    void ShowMskData();
    void ShowMskEntry();
    void EnableMskEntryFields(int valid);
    void EnableMskIdFields(int callType, bool enabled);
    void SaveMskSettings();
    void SaveMskEntry();
};

}  // namespace meridant

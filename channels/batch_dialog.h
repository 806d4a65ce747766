#pragma once
// The batch channel editor: writes chosen channel attributes over a range of memory channels
// at once. Its item panel chooses which of the 20 batch items it offers (kept in
// BatchFunFlags and the batch item file); its value panel holds a row of value controls for
// every offered item; Apply writes every offered item into every channel of the range,
// creating missing channels for the receive frequency and counting frequencies, tones and
// names up or down. The dialog stays open after Apply, keeping its values.
#include <QDialog>
#include <array>
#include <cstdint>

#include "platform/controls.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace meridant {

class FrmCHBatch : public QDialog {
    Q_OBJECT
public:
    explicit FrmCHBatch(QWidget* parent = nullptr);
    ~FrmCHBatch() override;

    // ---- Controls, by their names in the program ----------------------------------------
    // Range: "all channels" / "from channel", the first and last display numbers (0..199),
    // and the box that clears the memory channels outside the range.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<TextBox*, 2> Text1{};
    QCheckBox* Check4 = nullptr;
    // Frame1: the value panel (item rows); Frame2: the item panel (item boxes).
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QLabel*, 15> Label3{};  // row labels
    std::array<QLabel*, 10> Label4{};  // small labels of the boxes
    QLabel* Label5 = nullptr;          // custom CTCSS
    // Text2: the boxes of the value panel. Text2(10) and Text2(11), the own-ID row, are never
    // shown.
    enum Text2Index : int {
        kRxStartBox = 0,      // receive start, MHz
        kRxStepBox = 1,       // receive step, kHz
        kOffsetBox = 2,       // transmit offset, MHz
        kTxStartBox = 3,      // transmit start, MHz
        kTxStepBox = 4,       // transmit step, kHz
        kDeToneStepBox = 5,   // decode tone step
        kEnToneStepBox = 6,   // encode tone step
        kNameBox = 7,         // name or prefix
        kFirstNumberBox = 8,  // first number of a numbered name
        kNumberStepBox = 9,   // number step
    };
    std::array<TextBox*, 12> Text2{};
    TextBox* Text3 = nullptr;                 // custom CTCSS tone, Hz
    std::array<QRadioButton*, 2> Option2{};   // receive up / down
    std::array<QRadioButton*, 3> Option3{};   // transmit default / offset / own start
    std::array<QRadioButton*, 2> Option4{};   // offset plus / minus
    std::array<QRadioButton*, 2> Option5{};   // transmit up / down
    std::array<QRadioButton*, 2> Option6{};   // fixed / numbered name
    std::array<QRadioButton*, 2> Option7{};   // name number up / down
    std::array<QRadioButton*, 2> Option8{};   // own-ID row (never shown)
    std::array<QRadioButton*, 2> Option9{};   // decode tone up / down
    std::array<QRadioButton*, 2> Option10{};  // encode tone up / down
    // Combo1: the lists of the value panel.
    enum Combo1Index : int {
        kDeToneList = 0,
        kEnToneList = 1,
        kStepList = 2,
        kSpacingList = 3,
        kPowerList = 4,
        kSignalList = 5,
        kSquelchList = 6,
        kDtmfPttIdList = 7,
        kFiveTonePttIdList = 8,
        kScramblerList = 9,  // never shown
        kBusyLockList = 10,
        // The code lists of the signalling types, in the order of the types.
        kDtmfCodeList = 11,
        kTwoToneCodeList = 12,
        kFiveToneCodeList = 13,
        kMskCodeList = 14,
    };
    std::array<QComboBox*, 15> Combo1{};
    // Check1: the value boxes below the rows.
    enum Check1Index : int {
        kTxInhibitBox = 0,
        kCompanderBox = 1,  // never offered
        kScanSkipBox = 2,
        kReverseBox = 3,
        kTalkaroundBox = 4,
    };
    std::array<QCheckBox*, 5> Check1{};
    // Item boxes of the item panel, one per batch item.
    std::array<QCheckBox*, 20> Check2{};
    // Check3: random decode tone, random encode tone, encode tone as decoded.
    enum Check3Index : int { kDeRandomBox = 0, kEnRandomBox = 1, kEnAsDecodeBox = 2 };
    std::array<QCheckBox*, 3> Check3{};
    QPushButton* CommandFun = nullptr;
    QPushButton* CommandApply = nullptr;
    QPushButton* CommandClose = nullptr;
    QPushButton* CommandSelAll = nullptr;
    QPushButton* CommandSelNone = nullptr;

    // True while the item panel is shown in place of the value panel.
    bool ItemPanelShown = false;

    // ---- Public routines ----------------------------------------------------------------
    void InitShowList();
    void ChangShowByLanguage();
    void SetShowData();
    void ShowBatchFun();

    // `rData` when it is a number, else `rDef`.
    static QString DefaultData(const QString& rData, const QString& rDef);
    // A frequency (MHz) snapped onto the 2.5 kHz grid of its band, counted from the band's
    // lower edge, unless it lies on that grid or on the 6.25 kHz grid (band tables when
    // `IsRx`, else limit tables).
    static double StepDataFre(double rData, bool IsRx);
    // An offset (MHz) snapped the same way counted from 0, formatted "#0.00000".
    static QString StepDataFree(const QString& rData);
    // A step (kHz) snapped the same way counted from 0, as its shortest decimal text.
    static QString StepData(const QString& rData);

    // ---- Event handlers -----------------------------------------------------------------
    void Form_Load();
    void Check1_Click(int Index);
    void Check2_Click(int Index);
    void Check3_Click(int Index);
    void Combo1_Click(int Index);
    void Option1_Click(int Index);
    void Option3_Click(int Index);
    void Option6_Click(int Index);
    void Text1_Change(int Index);
    void Text1_KeyPress(int Index, int& KeyAscii);
    void Text2_Change(int Index);
    void Text2_GotFocus(int Index, Qt::FocusReason reason = Qt::OtherFocusReason);
    void Text2_KeyPress(int Index, int& KeyAscii);
    void Text2_LostFocus(int Index);
    void Text3_GotFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    void Text3_KeyPress(int& KeyAscii);
    void Text3_LostFocus();
    void CommandFun_Click();
    void CommandSelAll_Click();
    void CommandSelNone_Click();
    void CommandClose_Click();
    void CommandApply_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildValuePanel();
    void BuildItemPanel();
    // Shows or hides the row of item `item`.
    void ShowItemRow(int item, bool shown);
    // True when item `item` is offered and its row is shown: Apply writes no other item.
    bool ItemOffered(int item) const;
    // Chooses `button`, running its group's click handler even when it was chosen already.
    void ChooseOption(QRadioButton* button);
    // The walk of Apply over one channel (`k` its step count from the first channel).
    void ApplyToChannel(int number, int k, int txMode, int nameMaxLength);
    void ApplyTone(int item, size_t position, int k);
};

// The position of a tone after `k` steps of `step` positions up or down from `start`, kept
// within a list of `count` positions (wrapping round at either end).
int BatchTonePosition(int start, int k, int step, bool up, int count);

// The name of the channel `k` steps after the first in a numbered run: the prefix (cut so that
// prefix and number fit `maxLength` characters) followed by the number `startText` counted
// `k` times by `stepText` up or down, wrapping within as many digits as `startText` has.
QString BatchNumberedName(const QString& prefix, const QString& startText, const QString& stepText,
                          bool up, int k, int maxLength);

}  // namespace meridant

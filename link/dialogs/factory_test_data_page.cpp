#include "link/dialogs/factory_test_data_page.h"

#include <QLabel>
#include <QPushButton>
#include <optional>

#include "model/code_texts.h"
#include "model/list_helpers.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "platform/binary_file.h"
#include "platform/controls.h"
#include "platform/file_dialogs.h"
#include "platform/message_box.h"
#include "platform/modal_service.h"

namespace meridant {

namespace {

constexpr int kBoxWidth = 600;
constexpr int kBoxHeight = 315;
constexpr int kLabelGap = 50;  // a label ends this far left of its box
constexpr int kTop = 240;
constexpr int kRowPitch = 420;
constexpr int kLeftColumn = 2760;
constexpr int kRightColumn = 6360;
constexpr int kButtonTop = kTop + 7 * kRowPitch + 180;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;

// Labels of the test bytes: English, Chinese. Byte 0 has none.
struct TestLabel {
    const char* english;
    const char* chinese;
};
const TestLabel kLabels[kTestDataSize] = {
    {"", ""},
    {"Power", "功率"},
    {"Frequency Adjust", "频率调整"},
    {"UHF Higher Power", "UHF高功率"},
    {"UHF Low Power", "UHF低功率"},
    {"Microphone", "麦克风"},
    {"Offset frequency of 25K", "25K频偏"},
    {"Offset frequency of 12.5K", "12.5K频偏"},
    {"DCS", "DCS"},
    {"CTCSS", "25K CTCSS"},
    {"DTMF", "DTMF"},
    {"UHF SQL", "UHF 静噪"},
    {"VHF Higher Power", "VHF高功率"},
    {"VHF Low Power", "VHF低功率"},
    {"VHF SQL", "VHF 静噪"},
    {"MODE", "MODE"},
};

// Bytes carried by the page but not shown.
bool IsHiddenByte(int index) { return index == 0 || index == 1 || index == 15; }

}  // namespace

FrmTestData::FrmTestData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmTestData"));
    setFixedSize(Px(kRightColumn + kBoxWidth + 360), Px(kButtonTop + kButtonHeight + 720));

    // Shown bytes 2..8 in the left column and 9..14 in the right one; the hidden ones below.
    for (int i = 0; i < kTestDataSize; ++i) {
        int column = kLeftColumn;
        int row = 0;
        if (i >= 2 && i <= 8) {
            row = i - 2;
        } else if (i >= 9 && i <= 14) {
            column = kRightColumn;
            row = i - 9;
        } else {
            column = i == 15 ? kRightColumn : kLeftColumn;
            row = 7;
        }
        QLabel* label = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
        // Two hexadecimal digits, lower case raised; copy, paste and cut do nothing, and Enter
        // moves on as Tab does.
        auto* box = new TextBox(this, 2, TextBox::AcceptingRaised(IsHexDigitChar));
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->SetClipboardKeysSwallowed(true);
        box->EnterHandler = [this] { focusNextChild(); };
        box->setGeometry(Px(column), Px(kTop + row * kRowPitch), Px(kBoxWidth), Px(kBoxHeight));
        if (IsHiddenByte(i)) {
            label->setVisible(false);
            box->setVisible(false);
        }
        Label1[static_cast<size_t>(i)] = label;
        Text1[static_cast<size_t>(i)] = box;
    }

    const int left = kLeftColumn - 2520;
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setAutoDefault(false);
        button->setGeometry(Px(left + i * (kButtonWidth + 120)), Px(kButtonTop), Px(kButtonWidth),
                            Px(kButtonHeight));
        connect(button, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        Command1[static_cast<size_t>(i)] = button;
    }
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(kRightColumn + kBoxWidth - 2 * kButtonWidth - 120, kButtonTop,
                                 kButtonWidth, kButtonHeight),
                       TwipsRect(kRightColumn + kBoxWidth - kButtonWidth, kButtonTop, kButtonWidth,
                                 kButtonHeight));
    connect(CommandOK, &QPushButton::clicked, this, &FrmTestData::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmTestData::CommandCancel_Click);

    Form_Load();
}

FrmTestData::~FrmTestData() { DetachPageControls(this); }

QString FrmTestData::FileFilter() {
    const QString description =
        LangIndex == 2 ? QStringLiteral("测试数据文件") : QStringLiteral("Test Data File");
    return description + QStringLiteral(" (*.ted)|*.ted");
}

QString FrmTestData::LabelText(int index, int langIndex) {
    if (index < 0 || index >= kTestDataSize) return {};
    const TestLabel& label = kLabels[index];
    return QString::fromUtf8(langIndex == 2 ? label.chinese : label.english);
}

void FrmTestData::Form_Load() {
    SetCaptions();
    copy_ = TestData;
    ShowCopy();
}

void FrmTestData::SetCaptions() {
    const bool chinese = LangIndex == 2;
    setWindowTitle(chinese ? QStringLiteral("测试数据") : QStringLiteral("Test Data"));
    Command1[0]->setText(chinese ? QStringLiteral("加载(&L)") : QStringLiteral("&Load"));
    Command1[1]->setText(chinese ? QStringLiteral("保存(&S)") : QStringLiteral("&Save"));
    for (int i = 1; i < kTestDataSize; ++i)
        Label1[static_cast<size_t>(i)]->setText(LabelText(i, LangIndex));
    SetOkCancelCaptions(this);
    // Every label ends 50 twips left of its box.
    for (int i = 0; i < kTestDataSize; ++i)
        PlaceLabelBefore(Label1[static_cast<size_t>(i)], Text1[static_cast<size_t>(i)], kLabelGap);
}

void FrmTestData::ShowCopy() {
    for (int i = 0; i < kTestDataSize; ++i)
        Text1[static_cast<size_t>(i)]->setText(ByteToHex(copy_[static_cast<size_t>(i)]));
}

namespace {

// The byte a box holds, or nothing when it holds no hexadecimal number (left empty).
std::optional<uint8_t> BoxByte(const TextBox* box) {
    bool ok = false;
    const uint value = box->text().toUInt(&ok, 16);
    if (!ok || value > 0xFF) return std::nullopt;
    return static_cast<uint8_t>(value);
}

}  // namespace

void FrmTestData::TakeCopyFromBoxes() {
    // A box left empty keeps the value it showed before.
    for (int i = 0; i < kTestDataSize; ++i)
        if (const std::optional<uint8_t> value = BoxByte(Text1[static_cast<size_t>(i)]))
            copy_[static_cast<size_t>(i)] = *value;
}

void FrmTestData::ShowKeptValues() {
    for (int i = 0; i < kTestDataSize; ++i) {
        TextBox* box = Text1[static_cast<size_t>(i)];
        if (!BoxByte(box)) box->setText(ByteToHex(copy_[static_cast<size_t>(i)]));
    }
}

void FrmTestData::Command1_Click(int Index) {
    if (Index == 0) {
        const QString path = ShowOpenDialog(FileFilter());
        if (path.isEmpty()) return;
        LoadTestDataFile(path, copy_);
        // Also replaces what was typed since the page opened or since the last load or save.
        ShowCopy();
    } else if (Index == 1) {
        TakeCopyFromBoxes();
        const QString path = ShowSaveDialog(FileFilter(), TestDataPath);
        // A cancelled dialog leaves the boxes as they are, empty ones included.
        if (path.isEmpty()) return;
        // A name that would be saved as another file is refused, as a cancel with a message.
        if (!IsExactFileName(path)) {
            MsgBox(CurrentMsg(MsgTables.FileErrorText), MsgButtons::OK);
            return;
        }
        ShowKeptValues();
        SaveTestDataFile(path, copy_);
    }
}

void FrmTestData::CommandOK_Click() {
    TakeCopyFromBoxes();
    ShowKeptValues();
    TestData = copy_;
    TestDataOwned = true;
    accept();
}

void FrmTestData::CommandCancel_Click() { reject(); }

}  // namespace meridant

/*
 * Edits the user-defined tones of the working copy SettingsWork, one text box per digit, showing
 * Hz where the table holds tenths of a hertz. The constructor creates all the boxes before it
 * fills them from the table. Leaving a box forces its value into the permitted range; OK does the
 * same for a box that still has the focus, then writes the table, while Cancel closes without
 * writing.
 */
#include "fivetone/user_standard_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <optional>

#include "fivetone/fivetone_standards.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "platform/controls.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

constexpr double kLowestTone = 288.5;  // Hz
constexpr double kHighestTone = 3106.0;

}  // namespace

Frm5ToneDefTS::Frm5ToneDefTS(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm5ToneDefTS"));
    setFixedSize(Px(4500), Px(3950));
    // Tab order: OK, Cancel, then the boxes of the digits 0 to F.
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kFocused,
                       TwipsRect(750, 3380, 1500, 375), TwipsRect(2450, 3380, 1500, 375));
    for (int i = 0; i < kFiveToneDigitCount; ++i) {
        // Eight boxes go in each column: digit 10 lands in column 1, row 2, with its top at 200 +
        // 2 * 390 = 980.
        const int column = i / 8;
        const int top = 200 + (i % 8) * 390;
        auto* label = new QLabel(QString::number(i, 16).toUpper(), this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(Px(150 + column * 2200), Px(top), Px(400), Px(315));
        Label1[static_cast<size_t>(i)] = label;
        auto* box = new TextBox(this, 6, TextBox::Accepting(IsDecimalChar));
        box->SetClipboardKeysSwallowed(true);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setGeometry(Px(650 + column * 2200), Px(top), Px(1350), Px(315));
        box->EnterHandler = [this] { focusNextChild(); };
        box->GotFocus = [this, i] { Text1_GotFocus(i); };
        box->LostFocus = [this, i] {
            // With -1 here, CommandOK_Click knows that no box is still waiting for its range
            // check.
            focusedBox_ = -1;
            Text1_LostFocus(i);
        };
        Text1[static_cast<size_t>(i)] = box;
    }
    ClearDefaultButtons(this);
    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
    Form_Load();
    CommandOK->setFocus();
}

Frm5ToneDefTS::~Frm5ToneDefTS() { DetachPageControls(this); }

void Frm5ToneDefTS::Form_Load() {
    InitUserStdDialog();
    ShowUserStdTones();
}

void Frm5ToneDefTS::InitUserStdDialog() {
    setWindowTitle(LangText(3103));
    SetOkCancelCaptions(this);
}

void Frm5ToneDefTS::ShowUserStdTones() {
    const auto& table = SettingsWork.FiveTone.UserToneTable;
    for (int i = 0; i < kFiveToneDigitCount; ++i)
        Text1[static_cast<size_t>(i)]->setText(UserToneText(table[static_cast<size_t>(i)]));
}

void Frm5ToneDefTS::Text1_GotFocus(int Index) {
    if (Index < 0 || Index >= kFiveToneDigitCount) return;
    focusedBox_ = Index;
    TextBox* box = Text1[static_cast<size_t>(Index)];
    if (!box->text().isEmpty()) box->selectAll();
}

void Frm5ToneDefTS::Text1_LostFocus(int Index) {
    if (Index < 0 || Index >= kFiveToneDigitCount) return;
    TextBox* box = Text1[static_cast<size_t>(Index)];
    const std::optional<double> value = ParseNumber(box->text());
    // Text that gives no number is treated like one that is too low. The limits themselves pass,
    // so 3106 stays as typed, while 3200 becomes "3106.0".
    if (!value || *value < kLowestTone) {
        box->setText(QStringLiteral("288.5"));
    } else if (*value > kHighestTone) {
        box->setText(QStringLiteral("3106.0"));
    }
}

void Frm5ToneDefTS::CommandOK_Click() {
    // OK can run while a box still has the focus, and its LostFocus has then not come yet.
    if (focusedBox_ >= 0) Text1_LostFocus(focusedBox_);
    auto& table = SettingsWork.FiveTone.UserToneTable;
    for (int i = 0; i < kFiveToneDigitCount; ++i) {
        const std::optional<double> value = ParseNumber(Text1[static_cast<size_t>(i)]->text());
        // A box without a readable number leaves its table entry as it was.
        if (!value) continue;
        // 288.5 Hz is stored as 2885 and the highest tone as 31060, which fits int16_t; the clamp
        // bounds the cast for larger values.
        const long long word = RoundHalfEven(*value * 10.0);
        table[static_cast<size_t>(i)] = static_cast<int16_t>(std::clamp<long long>(
            word, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
    }
    accept();
}

void Frm5ToneDefTS::CommandCancel_Click() { reject(); }

}  // namespace meridant

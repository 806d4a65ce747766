#include "report/print_list_dialog.h"

#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>

#include "model/language.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "model/window_translation.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "report/print_texts.h"
#include "report/report_printer.h"
#include "report/report_sections.h"

namespace meridant {

std::array<int16_t, kPrintItemCount> PrintSelect{};
bool PrintDone = false;

namespace {

// Design size of the client area, in twips.
constexpr int kClientWidth = 6795;
constexpr int kClientHeight = 3705;
constexpr int kBoxLeft = 240;
constexpr int kBoxTop = 240;
constexpr int kBoxStep = 360;
constexpr int kBoxWidth = 4200;
constexpr int kBoxHeight = 300;
constexpr int kButtonLeft = 5040;
constexpr int kButtonWidth = 1515;
constexpr int kButtonHeight = 375;
constexpr int kButtonStep = 480;
constexpr int kBottomButtonTop = 3120;
constexpr int kOkLeft = 3360;

// The boxes of the left column from the top; the two after them lie below the client area.
constexpr int kBoxOrder[kPrintItemCount] = {0, 3, 4, 5, 6, 7, 8, 9, 1, 2};
// The boxes whose sections the report prints.
constexpr int kPrintedItems[] = {0, 3, 4, 5, 6, 7, 8, 9};

int Lang() { return LangIndex == 2 ? 2 : 1; }

// Makes `printer` the surface of the report while the object lives.
class ReportPrinterScope {
public:
    explicit ReportPrinterScope(ReportPrinterApi* printer) { ReportPrinter = printer; }
    ~ReportPrinterScope() { ReportPrinter = nullptr; }
    ReportPrinterScope(const ReportPrinterScope&) = delete;
    ReportPrinterScope& operator=(const ReportPrinterScope&) = delete;
};

QPushButton* NewButton(QWidget* parent, const char* name, int left, int top) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(kButtonWidth),
                        TwipsToPx(kButtonHeight));
    return button;
}

}  // namespace

void SetPrintOkCancelCaptions(QWidget* frm) {
    if (frm == nullptr) return;
    if (auto* ok = frm->findChild<QPushButton*>(QStringLiteral("Command1")))
        ok->setText(PrintText.OK[Lang()]);
    if (auto* cancel = frm->findChild<QPushButton*>(QStringLiteral("Command2")))
        cancel->setText(PrintText.Cancel[Lang()]);
}

FrmPrintList::FrmPrintList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPrintList"));
    CreateControls();
    Form_Load();
}

FrmPrintList::~FrmPrintList() = default;

void FrmPrintList::CreateControls() {
    setFixedSize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight));
    for (int row = 0; row < kPrintItemCount; ++row) {
        const int i = kBoxOrder[row];
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        box->setGeometry(TwipsToPx(kBoxLeft), TwipsToPx(kBoxTop + row * kBoxStep),
                         TwipsToPx(kBoxWidth), TwipsToPx(kBoxHeight));
        box->setChecked(false);
        Check1[static_cast<size_t>(i)] = box;
    }
    // Placed below the client area and never shown.
    Check1[1]->move(TwipsToPx(kBoxLeft), TwipsToPx(kClientHeight + 120));
    Check1[2]->move(TwipsToPx(kBoxLeft), TwipsToPx(kClientHeight + 120 + kBoxStep));
    Check1[1]->setVisible(false);
    Check1[2]->setVisible(false);

    CommandSelAll = NewButton(this, "CommandSelAll", kButtonLeft, kBoxTop);
    CommandClrAll = NewButton(this, "CommandClrAll", kButtonLeft, kBoxTop + kButtonStep);
    CommandSet = NewButton(this, "CommandSet", kButtonLeft, kBoxTop + 2 * kButtonStep);
    Command1 = NewButton(this, "Command1", kOkLeft, kBottomButtonTop);
    Command2 = NewButton(this, "Command2", kButtonLeft, kBottomButtonTop);
    for (QPushButton* button : {CommandSelAll, CommandClrAll, CommandSet, Command1, Command2})
        button->setAutoDefault(false);
    Command1->setDefault(true);

    connect(CommandSelAll, &QPushButton::clicked, this, [this] { CommandSelAll_Click(); });
    connect(CommandClrAll, &QPushButton::clicked, this, [this] { CommandClrAll_Click(); });
    connect(CommandSet, &QPushButton::clicked, this, [this] { CommandSet_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void FrmPrintList::Form_Load() { LoadShowByLanguage(); }

void FrmPrintList::LoadShowByLanguage() {
    TranslateForm(this);  // the language's font
    // The window title is the same in both languages.
    setWindowTitle(QStringLiteral("打印列表"));
    const int lang = Lang();
    Check1[0]->setText(PrintText.ItemChannel[lang]);
    Check1[1]->setText(PrintText.ItemVHFChannel[lang]);
    Check1[2]->setText(PrintText.ItemRadioChannel[lang]);
    Check1[3]->setText(PrintText.ItemOption[lang]);
    Check1[4]->setText(PrintText.ItemDTMF[lang]);
    Check1[5]->setText(PrintText.Item2Tone[lang]);
    Check1[6]->setText(PrintText.Item5Tone[lang]);
    Check1[7]->setText(PrintText.ItemCommBook[lang]);
    Check1[8]->setText(PrintText.ItemEmbedded[lang]);
    Check1[9]->setText(LangText(2600));
    CommandSelAll->setText(PrintText.SelectAll[lang]);
    CommandClrAll->setText(PrintText.ClearAll[lang]);
    CommandSet->setText(PrintText.Set[lang]);
    SetPrintOkCancelCaptions(this);
}

void FrmPrintList::SavePrintSelect() {
    for (size_t i = 0; i < PrintSelect.size(); ++i) PrintSelect[i] = Check1[i]->isChecked() ? 1 : 0;
}

void FrmPrintList::CommandSelAll_Click() {
    for (QCheckBox* box : Check1) box->setChecked(true);
}

void FrmPrintList::CommandClrAll_Click() {
    for (QCheckBox* box : Check1) box->setChecked(false);
}

void FrmPrintList::CommandSet_Click() {
    CommonDialog1.CancelError = false;
    CommonDialog1.Flags = kPrintSetupFlag;
    CommonDialog1.ShowPrinter(this);
}

void FrmPrintList::Command1_Click() {
    // Only the boxes of printed sections count: the two hidden ones select nothing, so a run
    // with only those ticked would print nothing and still close as if it had printed.
    bool any = false;
    for (int i : kPrintedItems) any = any || Check1[static_cast<size_t>(i)]->isChecked();
    if (!any) {
        MsgBox(PrintText.SelectWarning[Lang()], MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    SavePrintSelect();
    PrintReport();
    if (PrintDone) accept();
}

void FrmPrintList::Command2_Click() { reject(); }

void FrmPrintList::PrintReport() {
    PrintDone = true;
    CommonDialog1.CancelError = true;
    std::unique_ptr<ReportPrinterApi> surface;
    try {
        // Colour printing (the printer's colour mode 2); the dialog's choices go into the
        // printer the report prints on.
        QPrinter& printer = CommonDialog1.Printer();
        printer.setColorMode(QPrinter::Color);
        CommonDialog1.ShowPrinter(this);

        surface = OpenReportPrinter(printer);
        const ReportPrinterScope scope(surface.get());
        ReportPrinter->SetFontSize(10);
        using Section = void (*)();
        const struct {
            int item;
            Section print;
        } sections[] = {{0, Prt_UHFChannel}, {3, Prt_Option},   {4, Prt_DTMF}, {5, Prt_2Tone},
                        {6, Prt_5Tone},      {7, Prt_CommBook}, {8, Prt_EMG},  {9, Prt_Alert}};
        for (const auto& section : sections) {
            if (PrintSelect[static_cast<size_t>(section.item)] != 0) section.print();
        }
        ReportPrinter->EndDoc();
    } catch (const PrintFileError&) {
        // A report printed to a file that cannot be written says so, as a data file does.
        if (surface) surface->Abort();
        PrintDone = false;
        MsgBox(CurrentMsg(MsgTables.FileErrorText), MsgButtons::OK);
    } catch (...) {
        // The run is abandoned without a message; a job begun for it is discarded.
        if (surface) surface->Abort();
        PrintDone = false;
    }
}

}  // namespace meridant

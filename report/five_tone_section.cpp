// The 5-tone section of the report: the settings the 5-tone page shows (loaded hidden), the
// eight information codes and the used entries of the code list, both from a snapshot of the
// configuration's 5-tone block with their stored numbers turned into text by the page's lists.
// The code list continues on further pages, each with the frame, the heading "5Tone" and the
// list's column heads.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "fivetone/fivetone_page.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "platform/numbers.h"
#include "report/page_frame.h"
#include "report/print_texts.h"
#include "report/report_printer.h"
#include "report/report_sections.h"

namespace meridant {

namespace {

// The code text of an information code: its first CodeLen characters (all twelve at most).
QString InfoCodeText(const FiveToneSpecial& code) {
    if (code.CodeLen == 0) return QString();
    return code.Code.Text().left(code.CodeLen);
}

// A stored code as printed: without leading and trailing blanks, and ending at a NUL.
QString StoredCodeText(const QString& field) {
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && field.at(begin) == u' ') ++begin;
    while (end > begin && field.at(end - 1) == u' ') --end;
    QString code = field.mid(begin, end - begin);
    const qsizetype nul = code.indexOf(QChar(0));
    if (nul >= 0) code.truncate(nul);
    return code;
}

QString DurationText(int duration) {
    return IntText(duration >= 30 && duration <= 100 ? duration : 70);
}

}  // namespace

void Prt_5Tone() {
    auto page = std::make_unique<Frm5Tone>();
    page->setVisible(false);
    const FiveToneBlock snapshot = CurData.SettingsData.FiveTone;
    const Frm5Tone& p = *page;
    const auto label = [&](int i) { return p.Label1[static_cast<size_t>(i)]->text(); };
    const auto list = [&](int i) { return p.Combo1[static_cast<size_t>(i)]->currentText(); };
    const auto head = [&](int col) { return p.MSHFlexGrid1->TextArray(col); };

    PrintPageTitle();
    PrintSectionHeading(p.windowTitle());
    // The settings part fits on the first page; should it ever reach the footer, it goes on
    // below the page's caption on the next.
    SectionPages settingsPages([&] { PrintSectionHeading(p.windowTitle()); });
    const auto row = [&](const std::vector<ReportCell>& cells) { settingsPages.Row(cells); };

    // Own ID and settings 1 to 9, two pairs to a row.
    row({{10, label(0)}, {35, p.Text2->text()}, {55, label(1)}, {75, list(1)}});
    for (int i : {2, 4, 6, 8})
        row({{10, label(i)}, {35, list(i)}, {55, label(i + 1)}, {75, list(i + 1)}});
    row({{10, p.Check1->text()}, {35, SwitchText(p.Check1->isChecked() ? 1 : 0)}});

    // Information codes.
    row({{10, p.Label3->text()},
         {25, p.Label4[0]->text()},
         {40, p.Label4[1]->text()},
         {60, p.Label4[2]->text()},
         {80, p.Label4[3]->text()}});
    for (int i = 1; i <= kFiveToneSpecialCount; ++i) {
        const FiveToneSpecial& code = snapshot.Special[static_cast<size_t>(i - 1)];
        row({{10, IntText(i)},
             {25, ComboList(p.Combo7[0], code.Function)},
             {40, ComboList(p.Combo7[1], code.Response)},
             {60, InfoCodeText(code), CellFit::Code},
             {80, TrimFixed(code.Name.Text())}});
    }

    // PTT-ID begin and end codes.
    row({{35, head(2)}, {65, head(3)}, {80, head(4)}});
    for (size_t i : {0u, 1u}) {
        row({{10, p.Frame1[i]->title()},
             {35, p.Text4[i]->text(), CellFit::Code},
             {65, p.Combo4[i]->currentText()},
             {80, p.Combo5[i]->currentText()}});
    }
    ReportPrinter->PrintLine(kCrLf);

    // The code list: entries with a code length of 1 to 40.
    std::vector<int16_t> used;
    for (int n = 1; n <= kFiveToneEntryCount; ++n) {
        const uint8_t len = snapshot.Entries[static_cast<size_t>(n - 1)].CodeLen;
        if (len >= 1 && len <= 40) used.push_back(static_cast<int16_t>(n));
    }
    const std::vector<ReportCell> columnHeads = {
        {10, head(0)}, {15, head(2)}, {55, head(3)}, {70, head(4)}, {92, head(5)}};
    // A continuation page: the heading "5Tone", four empty lines and the column heads.
    SectionPages listPages([&] {
        ReportPrinter->SetCurrentX(ReportColumnX(5));
        ReportPrinter->PrintLine(PrintText.Item5Tone[LangIndex == 2 ? 2 : 1] + kCrLf + kCrLf);
        ReportPrinter->PrintLine(kCrLf);
        PrintRow(columnHeads);
    });
    listPages.Row(columnHeads);
    for (size_t k = 0; k < used.size(); ++k) {
        const int n = used[k];
        const FiveToneEntry& entry = snapshot.Entries[static_cast<size_t>(n - 1)];
        // Besides the list's own page break below, a row that would reach into the footer
        // (its code or name took a further line) opens the next page.
        listPages.Row({{10, IntText(n - 1)},
                       {15, StoredCodeText(entry.Code.Text()), CellFit::Code},
                       {55, ComboList(p.Combo2, entry.Standard)},
                       {70, DurationText(entry.Duration)},
                       {92, TrimFixed(entry.Name.Text())}});
        if (k + 1 == used.size()) break;

        const float h = static_cast<float>(ReportPrinter->PageHeight());
        const float limit = h - h * 5.0f / 100.0f;
        if (ReportPrinter->CurrentY() >= static_cast<double>(limit)) listPages.Break();
    }

    PrintPage();
    ReportPrinter->NewPage();
}

}  // namespace meridant

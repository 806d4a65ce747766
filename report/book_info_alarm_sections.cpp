// The last three sections of the report: the communication book straight from the
// configuration, and the radio information and emergency alarm pages loaded hidden.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <memory>

#include "model/language.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/numbers.h"
#include "report/page_frame.h"
#include "report/print_texts.h"
#include "report/report_printer.h"
#include "report/report_sections.h"
#include "settings/alarm_page.h"
#include "settings/radio_info_page.h"

namespace meridant {

namespace {

// Rows in each of the three column groups, so the page has room for positions 0 to 149; entries
// beyond that would not be printed.
constexpr int kBookRows = 50;

// Index of the caption in the PrintText items: 2 stays 2 and every other LangIndex falls back to
// 1.
int Lang() { return LangIndex == 2 ? 2 : 1; }

}  // namespace

// Reads the entries from CurData without building a settings page. Numbers run down a group before
// going on to the next one.
void Prt_CommBook() {
    PrintPageTitle();
    PrintSectionHeading(PrintText.ItemCommBook[Lang()]);

    const QString number = LangText(3007);
    const QString callId = QStringLiteral("Call ID");
    const QString name = QStringLiteral("Name");
    const std::vector<ReportCell> columnHeads = {{10, number}, {18, callId}, {28, name},
                                                 {38, number}, {46, callId}, {56, name},
                                                 {66, number}, {74, callId}, {84, name}};
    // The book fits on its page; should it ever reach the footer, it goes on below the
    // heading and the column heads on the next.
    SectionPages pages([&] {
        PrintSectionHeading(PrintText.ItemCommBook[Lang()]);
        PrintRow(columnHeads);
    });
    pages.Row(columnHeads);

    // These positions repeat those of columnHeads, three to a group; change both together or the
    // values no longer stand under their heads.
    const double groupColumns[3][3] = {{10, 18, 28}, {38, 46, 56}, {66, 74, 84}};
    for (int r = 0; r < kBookRows; ++r) {
        std::vector<ReportCell> cells;
        for (int group = 0; group < 3; ++group) {
            // Row 3 holds positions 3, 53 and 103, one from each group.
            const int position = r + kBookRows * group;
            // Later groups only have higher positions, so the first one past the end closes the
            // row, which then prints with fewer cells.
            if (position > kCommBookCount - 1) break;
            const CommBookEntry& entry = CurData.CommBook[static_cast<size_t>(position)];
            cells.push_back({groupColumns[group][0], IntText(position)});
            cells.push_back({groupColumns[group][1], TrimFixed(entry.CallId.Text())});
            cells.push_back({groupColumns[group][2], TrimFixed(entry.Name.Text())});
        }
        pages.Row(cells);
    }

    PrintPage();
    ReportPrinter->NewPage();
}

// Builds the page without showing it and prints the captions and values its controls hold once
// constructed. The page is owned here and goes when the function returns.
void Prt_EMG() {
    auto page = std::make_unique<FrmEMG>();
    page->setVisible(false);
    PrintPageTitle();
    PrintSectionHeading(PrintText.ItemEmbedded[Lang()]);

    const FrmEMG& p = *page;
    const auto label = [&](int i) { return p.Label1[static_cast<size_t>(i)]->text(); };
    SectionPages pages([] { PrintSectionHeading(PrintText.ItemEmbedded[Lang()]); });
    const auto row = [&](const QString& caption, const QString& value,
                         CellFit fit = CellFit::Text) {
        pages.Row({{10, caption}, {35, value, fit}});
    };
    row(p.Label2->text(), p.Text(0));
    // Caption and text box numbers do not run in step: caption 0 goes with text 6, caption 9 with
    // text 7, caption 1 with the first combo box. The rows follow the printed order, so keep each
    // pair together when moving one.
    row(label(0), p.Text(6));
    row(label(9), p.Text(7));
    row(label(1), p.Combo1[0]->currentText());
    row(label(2), p.Combo1[1]->currentText());
    row(label(3), p.Text(1));
    row(label(4), p.Text(2));
    row(label(5), p.Text(3));
    row(label(8), p.Text(5));
    // The maintenance description, up to 96 characters, takes further lines.
    row(label(6) + QLatin1Char(' ') + label(7), p.Text(4), CellFit::Prose);
    row(label(10), p.Text(8));
    row(label(11), p.Text(9));
    row(label(12), p.Text(10));
    row(label(13), p.Text(11));

    PrintPage();
    ReportPrinter->NewPage();
}

// Works like Prt_EMG, but takes its heading from the page's window title instead of PrintText.
void Prt_Alert() {
    auto page = std::make_unique<FrmAlert>();
    page->setVisible(false);
    PrintPageTitle();
    PrintSectionHeading(page->windowTitle());

    const FrmAlert& p = *page;
    // The callback below holds this by reference, so it is declared before `pages` and outlives
    // it.
    const QString heading = page->windowTitle();
    SectionPages pages([&] { PrintSectionHeading(heading); });
    for (size_t i = 0; i <= 9; ++i) {
        // The emergency channel group (7) is never filled, and is not printed.
        if (i == 7) continue;
        pages.Row({{10, p.Label1[i]->text()}, {45, p.Combo1[i]->currentText()}});
    }
    // The group's title stands alone at 10; the check box and the two combo boxes of the group
    // follow indented at 15, with their values at 50 instead of 45.
    pages.Row({{10, p.Frame1->title()}});
    pages.Row({{15, p.Check1->text()}, {50, SwitchText(p.Check1->isChecked() ? 1 : 0)}});
    for (size_t i : {0u, 1u})
        pages.Row({{15, p.Label2[i]->text()}, {50, p.Combo2[i]->currentText()}});

    PrintPage();
    ReportPrinter->NewPage();
}

}  // namespace meridant

// The 2-tone section of the report: the 2-tone page loaded hidden, its decode and encode
// settings four columns to a line, then the used entries of its code list two to a line.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <memory>

#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "platform/numbers.h"
#include "report/page_frame.h"
#include "report/report_printer.h"
#include "report/report_sections.h"
#include "signalling/two_tone_page.h"

namespace meridant {

void Prt_2Tone() {
    auto page = std::make_unique<Frm2Tone>();
    page->setVisible(false);
    PrintPageTitle();
    PrintSectionHeading(page->windowTitle());

    // The page fits on one sheet; should its rows ever reach the footer, they go on below the
    // heading on the next.
    const QString heading = page->windowTitle();
    SectionPages pages([&] { PrintSectionHeading(heading); });
    const auto fourColumns = [&](const QString& a, const QString& b, const QString& c,
                                 const QString& d) {
        pages.Row({{10, a}, {35, b}, {55, c}, {75, d}});
    };

    // Decode tab.
    pages.Row({{5, page->SSTab1->tabText(1)}});
    fourColumns(page->Label2[0]->text(), page->Combo2[0]->currentText(), page->Label2[1]->text(),
                page->Combo2[1]->currentText());
    for (size_t i : {0u, 2u}) {
        fourColumns(page->Label3[i]->text(), page->Text2[i]->text(), page->Label3[i + 1]->text(),
                    page->Text2[i + 1]->text());
    }
    ReportPrinter->PrintLine(kCrLf);

    // Encode tab.
    pages.Row({{5, page->SSTab1->tabText(0)}});
    for (size_t i : {0u, 2u}) {
        fourColumns(page->Label1[i]->text(), page->Combo1[i]->currentText(),
                    page->Label1[i + 1]->text(), page->Combo1[i + 1]->currentText());
    }
    fourColumns(page->Label1[4]->text(), page->Combo1[4]->currentText(), page->Check1->text(),
                SwitchText(page->Check1->isChecked() ? 1 : 0));

    // Code list: the entries whose tone-1 cell is filled, the first, third ... of them on the
    // left half of a line and the second, fourth ... on the right half of the same line.
    const FlexGrid& grid = *page->MSHFlexGrid1;
    const int rows = grid.Rows();
    const int cols = grid.Cols();
    std::vector<int> used;
    for (int r = 1; r <= rows - 1; ++r) {
        if (!grid.TextArray(cols * r + 1).isEmpty()) used.push_back(r);
    }
    for (size_t k = 0; k < used.size(); k += 2) {
        std::vector<ReportCell> line;
        for (size_t half = 0; half < 2 && k + half < used.size(); ++half) {
            const int r = used[k + half];
            const int c = cols * r + 1;  // the tone-1 cell
            const double left = half == 0 ? 10 : 55;
            line.push_back({left, IntText(r - 1)});
            line.push_back({left + 3, grid.TextArray(c)});
            line.push_back({left + 10, grid.TextArray(c + 1)});
            line.push_back({left + 17, grid.TextArray(c + 2)});
        }
        pages.Row(line);
    }

    PrintPage();
    ReportPrinter->NewPage();
}

}  // namespace meridant

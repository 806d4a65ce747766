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

    const auto atColumn = [](double percent, const QString& text) {
        ReportPrinter->SetCurrentX(ReportColumnX(percent));
        ReportPrinter->PrintLine(text);
    };
    const auto fourColumns = [](const QString& a, const QString& b, const QString& c,
                                const QString& d) {
        PrintRow({{10, a}, {35, b}, {55, c}, {75, d}});
    };

    // Decode tab.
    atColumn(5, page->SSTab1->tabText(1));
    fourColumns(page->Label2[0]->text(), page->Combo2[0]->currentText(), page->Label2[1]->text(),
                page->Combo2[1]->currentText());
    for (size_t i : {0u, 2u}) {
        fourColumns(page->Label3[i]->text(), page->Text2[i]->text(), page->Label3[i + 1]->text(),
                    page->Text2[i + 1]->text());
    }
    ReportPrinter->PrintLine(kCrLf);

    // Encode tab.
    atColumn(5, page->SSTab1->tabText(0));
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
    int16_t printed = 0;
    for (int r = 1; r <= rows - 1; ++r) {
        const int c = cols * r + 1;
        if (grid.TextArray(c).isEmpty()) continue;
        const QString number = IntText(r - 1);
        if (printed % 2 == 0) {
            PrintRow({{10, number},
                      {13, grid.TextArray(c)},
                      {20, grid.TextArray(c + 1)},
                      {27, grid.TextArray(c + 2)}});
        } else {
            // Into the line the previous entry opened.
            const double percents[] = {55, 58, 65, 72};
            const QString texts[] = {number, grid.TextArray(c), grid.TextArray(c + 1),
                                     grid.TextArray(c + 2)};
            for (int k = 0; k < 4; ++k) {
                ReportPrinter->SetCurrentY(PrintLineY);
                ReportPrinter->SetCurrentX(ReportColumnX(percents[k]));
                ReportPrinter->PrintLine(texts[k]);
            }
        }
        ++printed;
    }

    PrintPage();
    ReportPrinter->NewPage();
}

}  // namespace meridant

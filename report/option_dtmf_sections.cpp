// The function-options and DTMF sections of the report: each loads its page hidden and prints
// the page's caption, label captions and control texts in label/value rows.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "platform/controls.h"
#include "report/page_frame.h"
#include "report/report_printer.h"
#include "report/report_sections.h"
#include "settings/option_page.h"
#include "signalling/dtmf_page.h"

namespace meridant {

namespace {

int CheckValue(const QCheckBox* box) {
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

// A page of label/value rows; should the rows ever reach the footer, they go on below the
// section's heading on the next page.
class LabelValueRows {
public:
    explicit LabelValueRows(const QString& heading)
        : pages_([heading] { PrintSectionHeading(heading); }) {}
    void Row(const QString& label, const QString& value, double valueColumn = 50,
             CellFit fit = CellFit::Text) {
        pages_.Row({{10, label}, {valueColumn, value, fit}});
    }

private:
    SectionPages pages_;
};

}  // namespace

void Prt_Option() {
    auto page = std::make_unique<FrmOption>();
    page->setVisible(false);
    PrintPageTitle();
    PrintSectionHeading(page->windowTitle());
    LabelValueRows rows(page->windowTitle());

    // The first seven characters of the power-on text, a blank for an empty box.
    QString powerOn;
    for (int i = 0; i <= 6; ++i) {
        const QString text = page->Text1[static_cast<size_t>(i)]->text();
        powerOn += text.isEmpty() ? QStringLiteral(" ") : text;
    }
    rows.Row(page->Label2->text(), powerOn, 35);

    const auto label = [&](int i) { return page->Label1[static_cast<size_t>(i)]->text(); };
    const auto list = [&](int i) { return page->Combo1[static_cast<size_t>(i)]->currentText(); };
    QString displayMode = list(FrmOption::kDisplayModeList);
    if (page->Combo1[FrmOption::kDisplayModeList]->currentIndex() == 1) {
        displayMode += list(FrmOption::kDisplayModeVariantList);
    }
    rows.Row(label(FrmOption::kDisplayModeList), displayMode);
    for (int i : {1, 2, 3, 5, 8, 9, 10, 11, 12, 14, 16, 17, 19, 20, 21, 22, 23})
        rows.Row(label(i), list(i));
    for (int i : {1, 2, 3}) {
        const QCheckBox* box = page->Check1[static_cast<size_t>(i)];
        rows.Row(box->text(), SwitchText(CheckValue(box)), 55);
    }

    PrintPage();
    ReportPrinter->NewPage();
}

void Prt_DTMF() {
    // Loading the page writes its repairs of out-of-range settings into the configuration, as
    // opening it does.
    auto page = std::make_unique<FrmDTMF>();
    page->setVisible(false);
    PrintPageTitle();
    PrintSectionHeading(page->windowTitle());
    LabelValueRows rows(page->windowTitle());

    const auto label = [&](int i) { return page->Label3[static_cast<size_t>(i)]->text(); };
    const auto list = [&](int i) { return page->Combo1[static_cast<size_t>(i)]->currentText(); };
    rows.Row(label(1), list(1));
    rows.Row(label(2), list(2));
    rows.Row(label(4), page->Text3->text());
    for (int i = 5; i <= 12; ++i) rows.Row(label(i), list(i));
    rows.Row(page->Check1->text(), SwitchText(CheckValue(page->Check1)));
    for (int i = 0; i <= 19; ++i) {
        rows.Row(page->Label1[static_cast<size_t>(i)]->text(),
                 page->Text2[static_cast<size_t>(i)]->text(), 35, CellFit::Code);
    }

    PrintPage();
    ReportPrinter->NewPage();
}

}  // namespace meridant

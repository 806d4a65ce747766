#include "report/page_frame.h"

#include <QLocale>
#include <QRegularExpression>

#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "platform/numbers.h"
#include "report/print_texts.h"
#include "report/report_printer.h"

namespace meridant {

int32_t PrintLineY = 0;

namespace {

std::function<QDateTime()>& Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}

ReportPrinterApi& Printer() {
    if (ReportPrinter == nullptr) throw ReportPrintError("no print job is open");
    return *ReportPrinter;
}

// A position as the report stores it: single precision.
double Single(double value) { return static_cast<double>(static_cast<float>(value)); }

int Lang() { return LangIndex == 2 ? 2 : 1; }

}  // namespace

void SetReportClock(std::function<QDateTime()> clock) { Clock() = std::move(clock); }

QString ReportDateTimeText() {
    const QDateTime now = Clock() ? Clock()() : QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    // The long time format without its time zone.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    timeFormat = timeFormat.trimmed();
    if (timeFormat.isEmpty()) timeFormat = QStringLiteral("HH:mm:ss");
    return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("    ") +
           locale.toString(now.time(), timeFormat);
}

double ReportColumnX(double percent) {
    const float width = static_cast<float>(Printer().PageWidth());
    return Single(width * static_cast<float>(percent) / 100.0f);
}

void PrintRow(const std::vector<ReportCell>& cells) {
    ReportPrinterApi& printer = Printer();
    PrintLineY = static_cast<int32_t>(RoundHalfEven(printer.CurrentY()));
    bool first = true;
    for (const ReportCell& cell : cells) {
        if (!first) printer.SetCurrentY(PrintLineY);
        first = false;
        printer.SetCurrentX(ReportColumnX(cell.percent));
        printer.PrintLine(cell.text);
    }
}

void PrintSectionHeading(const QString& heading) {
    Printer().SetCurrentX(ReportColumnX(5));
    Printer().PrintLine(heading + kCrLf + kCrLf);
}

void PrintPageTitle() {
    ReportPrinterApi& printer = Printer();
    const int lang = Lang();
    const float w = static_cast<float>(printer.PageWidth());
    const float h = static_cast<float>(printer.PageHeight());

    printer.SetFontSize(25);
    printer.SetFontBold(true);
    printer.SetCurrentY(Single((h + h) / 100.0f));
    const QString& title = PrintText.Title[lang];
    printer.SetCurrentX(Single((w - static_cast<float>(printer.TextWidth(title))) / 2.0f));
    printer.PrintLine(title + kCrLf);

    printer.SetFontSize(10);
    printer.SetCurrentX(Single(w * 3.0f / 4.0f));
    printer.PrintLine(ReportDateTimeText() + kCrLf);

    PrintRow({{8, PrintText.ModelType[lang]}, {25, ModelDisplayNameOf(ModelName)}});
    PrintRow({{8, PrintText.Frequency[lang]}, {25, BandText}});
    PrintRow({{8, PrintText.FileName[lang]}, {25, DataFileName + kCrLf}});
    printer.SetFontBold(false);
}

void PrintPage() {
    ReportPrinterApi& printer = Printer();
    const float w = static_cast<float>(printer.PageWidth());
    const float h = static_cast<float>(printer.PageHeight());
    const auto n = static_cast<int16_t>(printer.Page());
    const QString text = QStringLiteral("- ") + IntText(n) + QStringLiteral(" -");
    printer.SetCurrentX(Single((w - static_cast<float>(printer.TextWidth(text))) / 2.0f));
    printer.SetCurrentY(Single(h - h * 3.0f / 100.0f));
    printer.PrintLine(text);
}

QString SwitchText(int value) {
    if (value == 0 || value == 1) return OnOffText[value + 1][Lang()];
    return IntText(value);
}

}  // namespace meridant

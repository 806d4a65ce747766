#include "report/page_frame.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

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

// The smallest sizes a text is set in to fit its room.
constexpr double kSmallestText = 8;
constexpr double kSmallestCode = 7;

// Sets the printer's font size for as long as it lives, then gives the old one back.
class FontSizeScope {
public:
    FontSizeScope(ReportPrinterApi& printer, double size)
        : printer_(printer), old_(printer.FontSize()) {
        if (size != old_) printer_.SetFontSize(size);
    }
    ~FontSizeScope() {
        if (printer_.FontSize() != old_) printer_.SetFontSize(old_);
    }
    FontSizeScope(const FontSizeScope&) = delete;
    FontSizeScope& operator=(const FontSizeScope&) = delete;

private:
    ReportPrinterApi& printer_;
    double old_;
};

// A line of a cell's text as printed: its distance below the cell's top, its size.
struct CellLine {
    double dy;
    double size;
    QString text;
};

// How a cell is printed: as it is (one PrintLine of its whole text), or line by line.
struct CellLayout {
    bool asIs = true;
    double height = 0;
    std::vector<CellLine> lines;
};

// A line may break after these characters before it has to break anywhere.
bool IsBreakAfter(QChar c, CellFit fit) {
    if (c == u' ') return true;
    return fit == CellFit::Text && (c == u'/' || c == u'\\' || c == u'-' || c == u'_');
}

// Breaks `text` into lines no wider than `room` in the printer's current font: each line as
// long as the room allows, ending after a blank (or after a path separator or hyphen in a
// plain text) when one lies in the line's second half. Prose loses the blanks where it breaks.
// A character wider than the room stands on a line of its own.
QStringList WrapText(const ReportPrinterApi& printer, const QString& text, double room,
                     CellFit fit) {
    std::vector<qsizetype> bounds;  // grapheme boundaries, from 0 to the text's size
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary()) bounds.push_back(at);
    if (bounds.back() != text.size()) bounds.push_back(text.size());
    const auto width = [&](size_t from, size_t to) {
        return printer.TextWidth(text.mid(bounds[from], bounds[to] - bounds[from]));
    };
    const size_t last = bounds.size() - 1;
    const bool prose = fit == CellFit::Prose;
    QStringList lines;
    size_t start = 0;
    while (start < last) {
        size_t end = start + 1;
        while (end < last && width(start, end + 1) <= room) ++end;
        // A line that ends before a blank ends between words already.
        if (end < last && text.at(bounds[end]) != u' ') {
            for (size_t k = end; k > start + 1; --k) {
                if (!IsBreakAfter(text.at(bounds[k] - 1), fit)) continue;
                if (width(start, k) >= room / 2) end = k;
                break;
            }
        }
        QString line = text.mid(bounds[start], bounds[end] - bounds[start]);
        start = end;
        if (prose) {
            while (line.endsWith(u' ')) line.chop(1);
            while (start < last && text.at(bounds[start]) == u' ') ++start;
        }
        lines << line;
    }
    return lines;
}

// Lays out a cell in `room` at the printer's current font: as it is when every line of its
// text fits, otherwise line by line, set smaller or wrapped as the cell's fit says.
CellLayout LayOutCell(ReportPrinterApi& printer, const ReportCell& cell, double room) {
    const QStringList segments = PrintedLines(cell.text);
    const bool fits = std::all_of(segments.begin(), segments.end(), [&](const QString& segment) {
        return printer.TextWidth(segment) <= room;
    });
    const double base = printer.FontSize();
    const double baseHeight = printer.LineHeight();
    if (fits) return {true, baseHeight * static_cast<double>(segments.size()), {}};

    // Empty lines at the end of the text are room a wrapped text may take.
    qsizetype used = segments.size();
    while (used > 0 && segments.at(used - 1).isEmpty()) --used;
    CellLayout layout{false, 0, {}};
    double dy = 0;
    for (qsizetype i = 0; i < used; ++i) {
        const QString& segment = segments.at(i);
        if (segment.isEmpty() || printer.TextWidth(segment) <= room) {
            if (!segment.isEmpty()) layout.lines.push_back({dy, base, segment});
            dy += baseHeight;
            continue;
        }
        if (cell.fit == CellFit::Prose) {
            for (const QString& line : WrapText(printer, segment, room, cell.fit)) {
                layout.lines.push_back({dy, base, line});
                dy += baseHeight;
            }
            continue;
        }
        // The largest size, in tenths of a point, at which the text fits; widths grow with
        // the size, so the search starts just below the size in proportion.
        const double smallest = cell.fit == CellFit::Code ? kSmallestCode : kSmallestText;
        const double proportional = base * room / printer.TextWidth(segment);
        double size = std::min(std::floor(proportional * 10) / 10, base - 0.1);
        bool fitsSmaller = false;
        for (; size >= smallest - 1e-9; size -= 0.1) {
            const FontSizeScope scope(printer, size);
            if (printer.TextWidth(segment) <= room) {
                fitsSmaller = true;
                break;
            }
        }
        if (!fitsSmaller) size = smallest;
        const FontSizeScope scope(printer, size);
        const double height = printer.LineHeight();
        // The first line of a smaller text stands on the row's baseline (near enough: the
        // bottoms of the two line boxes meet), further lines below it.
        double top = dy + baseHeight - height;
        const QStringList lines =
            fitsSmaller ? QStringList{segment} : WrapText(printer, segment, room, cell.fit);
        for (const QString& line : lines) {
            layout.lines.push_back({top, size, line});
            top += height;
        }
        dy = top;
    }
    layout.height = std::max(dy, baseHeight * static_cast<double>(segments.size()));
    return layout;
}

// The layout of every cell of a row at the printer's current font.
std::vector<CellLayout> LayOutRow(ReportPrinterApi& printer, const std::vector<ReportCell>& cells) {
    const double width = printer.PageWidth();
    const double gap = printer.TextWidth(QStringLiteral(" "));
    std::vector<CellLayout> layouts;
    layouts.reserve(cells.size());
    for (const ReportCell& cell : cells) {
        const double x = ReportColumnX(cell.percent);
        double right = width;
        for (const ReportCell& other : cells) {
            if (other.percent > cell.percent)
                right = std::min(right, ReportColumnX(other.percent) - gap);
        }
        layouts.push_back(LayOutCell(printer, cell, right - x));
    }
    return layouts;
}

double TallestCell(const std::vector<CellLayout>& layouts) {
    double height = 0;
    for (const CellLayout& layout : layouts) height = std::max(height, layout.height);
    return height;
}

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
    const double start = printer.CurrentY();
    PrintLineY = static_cast<int32_t>(RoundHalfEven(start));
    const std::vector<CellLayout> layouts = LayOutRow(printer, cells);
    double top = start;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) top = PrintLineY;
        const double x = ReportColumnX(cells[i].percent);
        if (layouts[i].asIs) {
            printer.SetCurrentY(top);
            printer.SetCurrentX(x);
            printer.PrintLine(cells[i].text);
            continue;
        }
        for (const CellLine& line : layouts[i].lines) {
            const FontSizeScope scope(printer, line.size);
            printer.SetCurrentY(top + line.dy);
            printer.SetCurrentX(x);
            printer.PrintLine(line.text);
        }
    }
    // The row ends below its tallest cell, counted from the top of its last cell.
    printer.SetCurrentX(0);
    printer.SetCurrentY(top + TallestCell(layouts));
}

double RowHeight(const std::vector<ReportCell>& cells) {
    return TallestCell(LayOutRow(Printer(), cells));
}

double PageBodyBottom() {
    const float h = static_cast<float>(Printer().PageHeight());
    return Single(h - h * 3.0f / 100.0f);
}

SectionPages::SectionPages(std::function<void()> continuation)
    : continuation_(std::move(continuation)) {}

void SectionPages::Row(const std::vector<ReportCell>& cells) {
    Keep(RowHeight(cells));
    PrintRow(cells);
}

void SectionPages::Keep(double height) {
    if (rowsOnPage_ && Printer().CurrentY() + height > PageBodyBottom()) Break();
    rowsOnPage_ = true;
}

void SectionPages::Break() {
    PrintPage();
    Printer().NewPage();
    PrintPageTitle();
    if (continuation_) continuation_();
    rowsOnPage_ = false;
}

void PrintSectionHeading(const QString& heading) { PrintRow({{5, heading + kCrLf + kCrLf}}); }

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
    PrintRow({{75, ReportDateTimeText() + kCrLf}});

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

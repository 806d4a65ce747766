#include "report/report_printer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPrinter>
#include <algorithm>

#include "platform/binary_file.h"

namespace meridant {

ReportPrinterApi* ReportPrinter = nullptr;

namespace {

// A line of s points takes at most s / kPointsPerPageHeight of the page height. The fullest
// page of the report (a title block and five channel blocks) prints, from 2 % of the height
// down, lines worth 690 points (the title's two lines at 25 points, 64 lines at 10): at this
// rate they end at 96.5 % of the height, above the footer at 97 %, on any paper. A face's own
// line spacing is kept where it is smaller; that of the report's face at 10 points is a little
// larger on A4 and clearly larger on Letter, where the last rows would fall off the sheet.
constexpr double kPointsPerPageHeight = 730;

// The surface's unit: a twip, 1/1440 inch, whatever the device's resolution. Positions the
// report rounds to whole units (the top of every row) are then as fine on a coarse device as
// on a fine one.
constexpr double kUnitsPerInch = 1440;

// True when the PDF file ends as a whole one does: its last line "%%EOF", after the offset of
// its cross-reference table, which stands at that offset. A write that failed on the way (a
// full disk) leaves its end missing or everything after the failure out of place.
bool IsWholePdf(const QString& path) {
    const std::optional<qint64> size = PlainFileSize(path);
    if (!size) return false;
    constexpr qint64 kTail = 64;
    const std::optional<QByteArray> tail =
        ReadFileAt(path, std::max<qint64>(0, *size - kTail), kTail);
    if (!tail) return false;
    const QByteArray end = tail->trimmed();
    if (!end.endsWith("%%EOF")) return false;
    const qsizetype start = end.lastIndexOf("startxref");
    if (start < 0) return false;
    const QList<QByteArray> fields =
        end.mid(start).chopped(5).simplified().split(' ');  // "startxref", the offset
    bool number = false;
    const qint64 offset = fields.size() == 2 ? fields[1].toLongLong(&number) : -1;
    if (!number || offset < 0 || offset >= *size) return false;
    return ReadFileAt(path, offset, 4) == QByteArray("xref");
}

}  // namespace

QStringList PrintedLines(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.split(u'\n');
}

// ---- Painting --------------------------------------------------------------------------

PainterReportPrinter::PainterReportPrinter() {
    // The face printers default to on the program's home platform, or a face of the same
    // metrics, or else the default sans-serif face (faces with taller lines would push the
    // last rows of a full page past its footer). Characters the face lacks (Chinese) come
    // from a fallback face.
    font_.setFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font_.setStyleHint(QFont::SansSerif);
    font_.setPointSizeF(10);
    font_.setBold(false);
}

void PainterReportPrinter::SetFontSize(double points) {
    if (!(points > 0)) throw ReportPrintError("invalid font size");
    font_.setPointSizeF(points);
    metrics_.reset();
}

void PainterReportPrinter::SetFontBold(bool bold) {
    font_.setBold(bold);
    metrics_.reset();
}

const QFontMetricsF& PainterReportPrinter::Metrics() const {
    if (!metrics_) metrics_.emplace(font_, device_);
    return *metrics_;
}

double PainterReportPrinter::TextWidth(const QString& text) const {
    EnsureOpen();
    return Metrics().horizontalAdvance(text) * unitsPerPixel_;
}

double PainterReportPrinter::LineHeight() const {
    EnsureOpen();
    const double natural = Metrics().lineSpacing() * unitsPerPixel_;
    return std::min(natural, font_.pointSizeF() * height_ / kPointsPerPageHeight);
}

void PainterReportPrinter::PrintLine(const QString& text) {
    EnsureOpen();
    const double ascent = Metrics().ascent() * unitsPerPixel_;
    const double lineHeight = LineHeight();
    for (const QString& line : PrintedLines(text)) {
        if (!line.isEmpty()) {
            const QPointF baseline(x_ / unitsPerPixel_, (y_ + ascent) / unitsPerPixel_);
            lines_.push_back({page_, baseline, font_, line});
        }
        x_ = 0;
        y_ += lineHeight;
    }
}

void PainterReportPrinter::NewPage() {
    EnsureOpen();
    ++page_;
    x_ = 0;
    y_ = 0;
}

void PainterReportPrinter::EndDoc() {
    EnsureOpen();
    open_ = false;
    // The page asked for last holds nothing unless something was printed on it; every page
    // before it counts, empty or not.
    const bool lastPageUsed = !lines_.empty() && lines_.back().page == page_;
    const int pages = page_ > 1 && !lastPageUsed ? page_ - 1 : page_;
    const std::vector<KeptLine> lines = std::move(lines_);
    lines_.clear();

    BeginDevice();
    PageStarted(left_, top_);
    size_t next = 0;  // the lines are kept in page order
    for (int page = 1; page <= pages; ++page) {
        if (page > 1) StartDevicePage();
        for (; next < lines.size() && lines[next].page == page; ++next) {
            painter_.setFont(lines[next].font);
            painter_.drawText(lines[next].baseline, lines[next].text);
        }
    }
    EndDevice();
}

void PainterReportPrinter::Abort() {
    open_ = false;
    lines_.clear();
    if (painter_.isActive()) AbortDevice();
}

void PainterReportPrinter::SetDevice(QPaintDevice* device, double left, double top, double width,
                                     double height) {
    if (device == nullptr || !(width > 0) || !(height > 0))
        throw ReportPrintError("the printer cannot be opened");
    device_ = device;
    metrics_.reset();
    unitsPerPixel_ = device->logicalDpiY() > 0 ? kUnitsPerInch / device->logicalDpiY() : 1;
    left_ = left;
    top_ = top;
    width_ = width * unitsPerPixel_;
    height_ = height * unitsPerPixel_;
    page_ = 1;
    x_ = 0;
    y_ = 0;
    lines_.clear();
    open_ = true;
}

void PainterReportPrinter::BeginDevice() {
    if (!painter_.begin(device_)) throw ReportPrintError("the printer cannot be opened");
}

void PainterReportPrinter::EndDevice() {
    if (!painter_.end()) throw ReportPrintError("the print job cannot be ended");
}

void PainterReportPrinter::AbortDevice() { painter_.end(); }

void PainterReportPrinter::PageStarted(double left, double top) {
    painter_.setPen(Qt::black);
    painter_.setFont(font_);
    painter_.resetTransform();
    painter_.translate(left, top);
}

void PainterReportPrinter::EnsureOpen() const {
    if (!open_) throw ReportPrintError("no print job is open");
}

// ---- On a printer ----------------------------------------------------------------------

QPrinterReportPrinter::QPrinterReportPrinter(QPrinter& printer) : printer_(printer) {
    // The painter's origin is the top-left corner of the printable area, whose size the
    // printer gives as its width and height.
    SetDevice(&printer_, 0, 0, printer_.width(), printer_.height());
}

QPrinterReportPrinter::~QPrinterReportPrinter() { Abort(); }

void QPrinterReportPrinter::EndDoc() {
    const QString target = printer_.outputFileName();
    if (target.isEmpty()) {
        PainterReportPrinter::EndDoc();
        return;
    }
    bool failed = false;
    // `aside` leads to the new file through the descriptor the write holds for it: the print
    // engine writes, and the check reads, that very file, wherever its folder's name leads now.
    const bool written = WriteFileThrough(target, [&](const QString& aside) {
        bool ended = false;
        printer_.setOutputFileName(aside);
        try {
            PainterReportPrinter::EndDoc();
            ended = true;
        } catch (...) {
            // (The job is abandoned here; whatever failed, the file is not written.)
            failed = true;
            if (painter_.isActive()) AbortDevice();
        }
        // The printer keeps the name it was given for the next job.
        printer_.setOutputFileName(target);
        return ended && IsWholePdf(aside);
    });
    if (!written) {
        // A file refused before the job was painted leaves the job open: it ends here.
        if (!failed) Abort();
        throw PrintFileError("the print file cannot be written");
    }
}

void QPrinterReportPrinter::StartDevicePage() {
    if (!printer_.newPage()) throw ReportPrintError("a new page cannot be started");
    PageStarted(0, 0);
}

void QPrinterReportPrinter::AbortDevice() {
    printer_.abort();
    if (painter_.isActive()) painter_.end();
}

}  // namespace meridant

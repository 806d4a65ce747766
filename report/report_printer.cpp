#include "report/report_printer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPrinter>

namespace meridant {

ReportPrinterApi* ReportPrinter = nullptr;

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
    if (painter_.isActive()) painter_.setFont(font_);
}

void PainterReportPrinter::SetFontBold(bool bold) {
    font_.setBold(bold);
    if (painter_.isActive()) painter_.setFont(font_);
}

double PainterReportPrinter::TextWidth(const QString& text) const {
    EnsurePainting();
    return QFontMetricsF(font_, device_).horizontalAdvance(text);
}

void PainterReportPrinter::PrintLine(const QString& text) {
    EnsurePainting();
    if (pagePending_) {
        StartDevicePage();
        pagePending_ = false;
    }
    const QFontMetricsF metrics(font_, device_);
    painter_.setFont(font_);
    for (const QString& line : PrintedLines(text)) {
        if (!line.isEmpty()) painter_.drawText(QPointF(x_, y_ + metrics.ascent()), line);
        x_ = 0;
        y_ += metrics.lineSpacing();
    }
}

void PainterReportPrinter::NewPage() {
    EnsurePainting();
    if (pagePending_) {
        // The page asked for before holds nothing: it still counts, and is started now.
        StartDevicePage();
    }
    pagePending_ = true;
    ++page_;
    x_ = 0;
    y_ = 0;
}

void PainterReportPrinter::BeginPainting(QPaintDevice* device, double left, double top,
                                         double width, double height) {
    if (device == nullptr || !painter_.begin(device))
        throw ReportPrintError("the printer cannot be opened");
    device_ = device;
    width_ = width;
    height_ = height;
    page_ = 1;
    pagePending_ = false;
    x_ = 0;
    y_ = 0;
    painter_.setPen(Qt::black);
    painter_.setFont(font_);
    painter_.translate(left, top);
}

void PainterReportPrinter::PageStarted(QPaintDevice* device, double left, double top) {
    device_ = device;
    painter_.setPen(Qt::black);
    painter_.setFont(font_);
    painter_.resetTransform();
    painter_.translate(left, top);
}

void PainterReportPrinter::EnsurePainting() const {
    if (!painter_.isActive()) throw ReportPrintError("no print job is open");
}

// ---- On a printer ----------------------------------------------------------------------

QPrinterReportPrinter::QPrinterReportPrinter(QPrinter& printer) : printer_(printer) {
    // The painter's origin is the top-left corner of the printable area, whose size the
    // printer gives as its width and height.
    BeginPainting(&printer_, 0, 0, printer_.width(), printer_.height());
}

QPrinterReportPrinter::~QPrinterReportPrinter() {
    if (painter_.isActive()) Abort();
}

void QPrinterReportPrinter::StartDevicePage() {
    if (!printer_.newPage()) throw ReportPrintError("a new page cannot be started");
    PageStarted(&printer_, 0, 0);
}

void QPrinterReportPrinter::EndDoc() {
    EnsurePainting();
    if (!painter_.end()) throw ReportPrintError("the print job cannot be ended");
}

void QPrinterReportPrinter::Abort() {
    if (!painter_.isActive()) return;
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
        QFile::remove(printer_.outputFileName());
}

}  // namespace meridant

#pragma once
// The printing surface of the report: the members of the printer that the report uses, and
// the surface that paints them on a QPrinter (paper, or a PDF file). Positions and sizes are
// in the surface's own units (twips on the surfaces that paint) with the origin at the
// top-left corner of the page's printable area; the report computes every position as a
// fraction of the page.
//
// Every failure of the surface (a printer that cannot be opened, a page that cannot be
// started, a job that cannot be ended) throws ReportPrintError; the report driver catches it
// and abandons the run. A report printed to a file that cannot be written throws the
// PrintFileError kind of it, which the driver reports as a file error.
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

class QPaintDevice;
class QPrinter;

namespace meridant {

class ReportPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file the report was printed to could not be written.
class PrintFileError : public ReportPrintError {
public:
    using ReportPrintError::ReportPrintError;
};

class ReportPrinterApi {
public:
    virtual ~ReportPrinterApi() = default;

    // Font of the texts printed next: size in points and bold. The face is the surface's own.
    virtual double FontSize() const = 0;
    virtual void SetFontSize(double points) = 0;
    virtual bool FontBold() const = 0;
    virtual void SetFontBold(bool bold) = 0;

    // Position of the next text; CurrentY is the top of its line.
    virtual double CurrentX() const = 0;
    virtual void SetCurrentX(double x) = 0;
    virtual double CurrentY() const = 0;
    virtual void SetCurrentY(double y) = 0;

    virtual double PageWidth() const = 0;
    virtual double PageHeight() const = 0;
    // Number of the current page within the job: 1 on the first page.
    virtual int Page() const = 0;
    // Width of `text` in the current font.
    virtual double TextWidth(const QString& text) const = 0;
    // Height of one line in the current font: how far PrintLine moves CurrentY down a line.
    virtual double LineHeight() const = 0;

    // Prints `text` at (CurrentX, CurrentY) and ends the line: CurrentX returns to 0 and
    // CurrentY moves down by one line height of the current font. A CR LF pair (or a lone LF)
    // inside the text ends a line as well, so "A" CR LF leaves one empty line below "A".
    virtual void PrintLine(const QString& text) = 0;
    // Ends the current page; the next output goes on a new page whose number is one higher,
    // at position (0, 0). A page on which nothing is printed before EndDoc is not handed to
    // the printer (a job ends on a new page without an empty sheet).
    virtual void NewPage() = 0;
    // Ends the job and hands it to the printer.
    virtual void EndDoc() = 0;
    // Discards a job that will not be ended (an abandoned run). Never throws.
    virtual void Abort() = 0;
};

// The surface of the print job in progress; nullptr outside a print run.
extern ReportPrinterApi* ReportPrinter;

// The lines a printed text makes: it is cut at every CR LF pair and every lone LF.
QStringList PrintedLines(const QString& text);

// The painter logic shared by the surfaces that paint: the font (the printer's usual sans-serif
// face; the report sets only its size and bold), the position, the lines and the pages. The
// lines of the whole job are kept until EndDoc, which paints them on the device page by page:
// once painting on a printer has begun the job cannot be taken back (ending the painter
// hands it to the printer), so an abandoned job (Abort) is dropped before anything reaches the
// device.
class PainterReportPrinter : public ReportPrinterApi {
public:
    double FontSize() const override { return font_.pointSizeF(); }
    void SetFontSize(double points) override;
    bool FontBold() const override { return font_.bold(); }
    void SetFontBold(bool bold) override;
    double CurrentX() const override { return x_; }
    void SetCurrentX(double x) override { x_ = x; }
    double CurrentY() const override { return y_; }
    void SetCurrentY(double y) override { y_ = y; }
    double PageWidth() const override { return width_; }
    double PageHeight() const override { return height_; }
    int Page() const override { return page_; }
    double TextWidth(const QString& text) const override;
    // The face's line spacing, held down on short pages so that a full page of the report
    // ends above its footer.
    double LineHeight() const override;
    void PrintLine(const QString& text) override;
    void NewPage() override;
    // Paints the kept pages on the device and ends the job. Throws on failure.
    void EndDoc() override;
    // Drops the kept pages; the device is left untouched unless painting had already begun.
    void Abort() override;

protected:
    PainterReportPrinter();

    // The job is painted on `device`, which also gives the font metrics; the page is the area
    // of `width` x `height` device pixels whose top-left corner is at (left, top) of the device.
    // Opens the job (nothing is painted yet).
    void SetDevice(QPaintDevice* device, double left, double top, double width, double height);
    // Opens the painter on the device's first page. Throws when it cannot be opened.
    virtual void BeginDevice();
    // Moves the device to its next page and calls PageStarted. Throws on failure.
    virtual void StartDevicePage() = 0;
    // Ends painting and hands the job over. Throws on failure.
    virtual void EndDevice();
    // Painting had begun when the job was abandoned: takes back what the device allows.
    virtual void AbortDevice();
    // After the device moved to a new page: the painter draws with the page's top-left corner
    // at (left, top) of the device.
    void PageStarted(double left, double top);

    // A line of text as it will be painted: its page, the start of its baseline on the page
    // in device pixels, its font.
    struct KeptLine {
        int page;
        QPointF baseline;
        QFont font;
        QString text;
    };
    // The lines printed since the job was opened, in page order (until EndDoc or Abort).
    const std::vector<KeptLine>& KeptLines() const { return lines_; }
    // The device the job is painted on; it gives the font metrics.
    QPaintDevice* Device() const { return device_; }
    // The surface's units (twips) in one pixel of the device.
    double UnitsPerPixel() const { return unitsPerPixel_; }

    QPainter painter_;

private:
    // Throws unless the job is open.
    void EnsureOpen() const;
    // The metrics of the current font on the device.
    const QFontMetricsF& Metrics() const;

    QPaintDevice* device_ = nullptr;
    double unitsPerPixel_ = 1;
    QFont font_;
    mutable std::optional<QFontMetricsF> metrics_;
    double x_ = 0;
    double y_ = 0;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    int page_ = 1;
    bool open_ = false;
    std::vector<KeptLine> lines_;
};

// Paints the report on a printer: a real printer, or a file when the printer has an output
// file name (a PDF file). The page is the printer's printable area. The printer is opened when
// the job ends.
//
// A file is written as every file of the program is (WriteFileThrough): the job is painted
// into a new file beside it, which replaces the file only once the job has ended and the file
// is whole. A job that fails, or a file name that leads to a pipe or a device or cannot be given
// to the system exactly, leaves the file as it was and throws PrintFileError.
class QPrinterReportPrinter : public PainterReportPrinter {
public:
    // Opens the job on `printer`; throws when the printer gives no page to print on.
    explicit QPrinterReportPrinter(QPrinter& printer);
    // A job that was not ended is dropped.
    ~QPrinterReportPrinter() override;

    void EndDoc() override;

protected:
    void StartDevicePage() override;
    // Aborts the print run begun on the printer.
    void AbortDevice() override;

private:
    QPrinter& printer_;
};

}  // namespace meridant

#pragma once
// The printing surface of the report: the members of the printer that the report uses, and
// the surface that paints them on a QPrinter (paper, or a PDF file). Positions and sizes are
// in the surface's own units (device pixels) with the origin at the top-left corner of the
// page's printable area; the report computes every position as a fraction of the page.
//
// Every failure of the surface (a printer that cannot be opened, a page that cannot be
// started, a job that cannot be ended) throws ReportPrintError; the report driver catches it
// and abandons the run.
#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QPaintDevice;
class QPrinter;

namespace meridant {

class ReportPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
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
// face; the report sets only its size and bold), the position, the lines and
// the pages. A subclass opens the painter on its device (BeginPainting) and moves the device to
// a new page when the first line of that page is printed (StartDevicePage).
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
    void PrintLine(const QString& text) override;
    void NewPage() override;

protected:
    PainterReportPrinter();

    // Opens the painter on `device`; the page is the area of `width` x `height` whose top-left
    // corner is at (left, top) of the device. Throws when the painter cannot be opened.
    void BeginPainting(QPaintDevice* device, double left, double top, double width, double height);
    // Moves the device to its next page and calls PageStarted. Throws on failure.
    virtual void StartDevicePage() = 0;
    // After the device moved to a new page: the painter draws on `device` with the page's
    // top-left corner at (left, top).
    void PageStarted(QPaintDevice* device, double left, double top);
    // Throws unless the painter is open.
    void EnsurePainting() const;
    // True while a new page was asked for and nothing has been printed on it yet.
    bool PagePending() const { return pagePending_; }

    QPainter painter_;

private:
    QPaintDevice* device_ = nullptr;
    QFont font_;
    double x_ = 0;
    double y_ = 0;
    double width_ = 0;
    double height_ = 0;
    int page_ = 1;
    bool pagePending_ = false;
};

// Paints the report on a printer: a real printer, or a PDF file when the printer's output
// format is PDF. The page is the printer's printable area.
class QPrinterReportPrinter : public PainterReportPrinter {
public:
    // Opens the job; throws when the printer cannot be opened.
    explicit QPrinterReportPrinter(QPrinter& printer);
    ~QPrinterReportPrinter() override;

    void EndDoc() override;
    // Aborts the job; a PDF file begun for it is removed.
    void Abort() override;

protected:
    void StartDevicePage() override;

private:
    QPrinter& printer_;
};

}  // namespace meridant

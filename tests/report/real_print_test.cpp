// Real print runs of the whole report in both languages: to a PDF file through the printer
// surface, and to PNG pages. Set MERIDANT_REPORT_PAGES to a folder to keep the PNG pages for a
// look.
#include <QCheckBox>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "image_report_printer.h"
#include "report/print_list_dialog.h"
#include "report_fixture.h"

namespace meridant::test {
namespace {

class RealPrintTest : public ReportTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        SetLanguage(GetParam());
        ASSERT_TRUE(dir.isValid());
        // Something in every section.
        CurData.CommBook[0].CallId = "12345";
        CurData.CommBook[0].Name = "Office";
        CurData.SettingsData.FiveTone.Entries[0].CodeLen = 5;
        CurData.SettingsData.FiveTone.Entries[0].Code = "12E45";
        CurData.SettingsData.FiveTone.Entries[0].Duration = 70;
    }

    // Select All, then OK.
    void PrintEverything() {
        FrmPrintList dialog;
        dialog.CommandSelAll->click();
        dialog.Command1->click();
    }

    QTemporaryDir dir;
};

int PdfPageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

// Share of the sheet's pixels that are not white, within the rows `top` to `bottom`.
double InkIn(const QImage& image, int top, int bottom) {
    long long ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) ++ink;
        }
    }
    return static_cast<double>(ink) / (static_cast<double>(image.width()) * (bottom - top));
}

TEST_P(RealPrintTest, WholeReportToPdf) {
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    SetPrinterDialogHook([&](QPrinter& printer, PrinterDialogForm) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    PrintEverything();

    ASSERT_TRUE(PrintDone);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Two channel pages and one page for each other section; no empty sheet at the end.
    EXPECT_EQ(PdfPageCount(bytes), 9);
}

TEST_P(RealPrintTest, WholeReportToPngPages) {
    const QByteArray keep = qgetenv("MERIDANT_REPORT_PAGES");
    const QString folder =
        keep.isEmpty() ? dir.filePath(QStringLiteral("pages"))
                       : QString::fromLocal8Bit(keep) + QStringLiteral("/lang%1").arg(GetParam());
    SetPrinterDialogHook([](QPrinter&, PrinterDialogForm) { return true; });
    SetReportPrinterHook([&](QPrinter&) -> std::unique_ptr<ReportPrinterApi> {
        return std::make_unique<ImageReportPrinter>(folder);
    });
    PrintEverything();

    ASSERT_TRUE(PrintDone);
    for (int page = 1; page <= 9; ++page) {
        SCOPED_TRACE(page);
        const QImage image(QDir(folder).filePath(
            QStringLiteral("page-%1.png").arg(page, 2, 10, QLatin1Char('0'))));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), ImageReportPrinter::kSheetWidth);
        const int h = image.height();
        EXPECT_GT(InkIn(image, 0, h / 10), 0.002);           // the title block
        EXPECT_GT(InkIn(image, h / 5, h * 9 / 10), 0.0005);  // the section's rows
        EXPECT_GT(InkIn(image, h * 95 / 100, h), 0.00005);   // the footer
    }
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("page-10.png"))));
}

INSTANTIATE_TEST_SUITE_P(Languages, RealPrintTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("Chinese")
                                                    : std::string("English");
                         });

// A printer cannot take a job back once painting on it has begun (ending the painter hands the
// job over), so an abandoned job must never have reached it.
TEST(PrinterSurfaceTest, AbandonedJobNeverReachesThePrinter) {
    QTemporaryDir dir;
    for (const bool fileExisted : {false, true}) {
        SCOPED_TRACE(fileExisted);
        const QString file = dir.filePath(QStringLiteral("abandoned%1.pdf").arg(fileExisted));
        if (fileExisted) {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("an earlier report");
        }
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        {
            QPrinterReportPrinter surface(printer);
            EXPECT_GT(surface.PageWidth(), 0);
            EXPECT_GT(surface.PageHeight(), surface.PageWidth());
            surface.PrintLine(QStringLiteral("first page"));
            surface.NewPage();
            EXPECT_EQ(surface.Page(), 2);
            surface.PrintLine(QStringLiteral("second"));
            EXPECT_EQ(printer.printerState(), QPrinter::Idle);
            surface.Abort();
        }
        EXPECT_EQ(printer.printerState(), QPrinter::Idle);
        QFile left(file);
        if (fileExisted) {
            ASSERT_TRUE(left.open(QIODevice::ReadOnly));
            EXPECT_EQ(left.readAll(), QByteArray("an earlier report"));
        } else {
            EXPECT_FALSE(left.exists());
        }
    }
}

TEST(PrinterSurfaceTest, EndedJobHoldsEveryPageUpToTheLastUsedOne) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ended.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    QPrinterReportPrinter surface(printer);
    surface.PrintLine(QStringLiteral("first"));
    surface.NewPage();
    surface.NewPage();  // the second page stays empty, and still counts
    surface.PrintLine(QStringLiteral("third"));
    surface.NewPage();  // nothing follows: no empty sheet at the end
    surface.EndDoc();
    EXPECT_THROW(surface.PrintLine(QStringLiteral("late")), ReportPrintError);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(PdfPageCount(pdf.readAll()), 3);
}

// The fullest page of the report: the title block, the heading and five channel blocks of
// eleven lines. Its last line ends above the footer on A4 and on Letter paper.
TEST_F(ReportTest, FullChannelPageEndsAboveItsFooterOnA4AndLetter) {
    QTemporaryDir dir;
    for (const auto size : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(size);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
        printer.setPageSize(QPageSize(size));
        QPrinterReportPrinter surface(printer);
        ReportPrinter = &surface;
        surface.SetFontSize(10);
        PrintPageTitle();
        PrintSectionHeading(QStringLiteral("Channels"));
        for (int block = 0; block < 5; ++block) {
            surface.PrintLine(QStringLiteral("Channel %1").arg(block));
            for (int row = 0; row < 10; ++row)
                PrintRow({{10, QStringLiteral("Label")}, {30, QStringLiteral("Value")}});
        }
        EXPECT_LE(surface.CurrentY(), surface.PageHeight() * 0.97);
        EXPECT_GT(surface.CurrentY(), surface.PageHeight() * 0.9);  // the page is well used
        ReportPrinter = nullptr;
        surface.Abort();
    }
}

TEST(PrinterSurfaceTest, LinesMoveDownByTheFontsLineHeight) {
    QTemporaryDir dir;
    ImageReportPrinter surface(dir.path());
    surface.SetFontSize(10);
    surface.SetCurrentX(100);
    surface.PrintLine(QStringLiteral("one\r\n"));
    const double tenPointLines = surface.CurrentY();
    EXPECT_EQ(surface.CurrentX(), 0);
    EXPECT_GT(tenPointLines, 2 * 10 * 20 * 0.9);  // in twips, 20 to the point
    surface.SetFontSize(25);
    const double before = surface.CurrentY();
    surface.PrintLine(QStringLiteral("two"));
    EXPECT_GT(surface.CurrentY() - before, tenPointLines / 2 * 2);
    EXPECT_GT(surface.TextWidth(QStringLiteral("wide text")),
              surface.TextWidth(QStringLiteral("w")));
    surface.Abort();
}

}  // namespace
}  // namespace meridant::test

// Real print runs of the whole report in both languages: to a PDF file through the printer
// surface, and to PNG pages. Set MERIDANT_REPORT_PAGES to a folder to keep the PNG pages for a
// look.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "image_report_printer.h"
#include "platform/binary_file.h"
#include "report/print_list_dialog.h"
#include "report/printer_dialog.h"
#include "report/report_sections.h"
#include "report_fixture.h"
#include "support/file_size_limit.h"
#include "support/killed_write.h"
#include "support/odd_files.h"
#include "support/raw_names.h"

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

// The report printed to a file chosen in the printer dialog, over an earlier report.
class PrintToFileTest : public ReportTest {
protected:
    void TearDown() override {
        SetFileWriteFault({});
        ReportTest::TearDown();
    }

    // Select All (or, with `alarmOnly`, the one-page alarm section), then OK, the printer dialog
    // choosing the file `path`; whether it printed.
    bool PrintTo(const QString& path, bool alarmOnly = false) {
        SetPrinterDialogHook([path](QPrinter& printer, PrinterDialogForm) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
        FrmPrintList dialog;
        if (alarmOnly) {
            dialog.Check1[9]->setChecked(true);
        } else {
            dialog.CommandSelAll->click();
        }
        dialog.Command1->click();
        // The dialog keeps the printer's file for the next try.
        EXPECT_EQ(dialog.CommonDialog1.Printer().outputFileName(), path);
        return PrintDone;
    }

    // The alarm section printed to the file `path` as the dialog prints it, on a PDF printer of
    // its own: nothing around it catches what the file layer throws.
    static void PrintAlarmTo(const QString& path) {
        QPrinter printer;
        printer.setColorMode(QPrinter::Color);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const std::unique_ptr<ReportPrinterApi> surface = OpenReportPrinter(printer);
        struct Scope {
            explicit Scope(ReportPrinterApi* printer) { ReportPrinter = printer; }
            ~Scope() { ReportPrinter = nullptr; }
        } scope(surface.get());
        ReportPrinter->SetFontSize(10);
        Prt_Alert();
        ReportPrinter->EndDoc();
    }

    QStringList Files() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("report.pdf"));
    QByteArray earlier = "%PDF-1.4 an earlier report\n%%EOF\n";
};

TEST_F(PrintToFileTest, AReportReplacesTheEarlierOneWhole) {
    ASSERT_TRUE(WriteWholeFile(file, earlier));
    ASSERT_TRUE(PrintTo(file));
    const std::optional<QByteArray> pdf = ReadWholeFile(file, 64 << 20);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(*pdf), 9);
    EXPECT_EQ(Files(), QStringList{"report.pdf"});
}

// A print that fails on the way (the file refused, a full disk, the file not put in place)
// says "file error." and leaves the dialog open; the earlier report stays as it was and nothing
// of the failed one is left.
TEST_F(PrintToFileTest, AFailedPrintKeepsTheEarlierReport) {
    struct Case {
        const char* what;
        std::optional<FileWriteStep> fault;
        bool fullDisk;
    };
    const Case cases[] = {
        {"the new file cannot be made", FileWriteStep::WriteAside, false},
        {"the disk is full", std::nullopt, true},
        {"the new file cannot be put in place", FileWriteStep::PutInPlace, false},
    };
    for (const bool existed : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (existed ? ", over a report" : ", no report"));
            QFile::remove(file);
            if (existed) {
                ASSERT_TRUE(WriteWholeFile(file, earlier));
            }
            SetFileWriteFault([&](FileWriteStep step, const QString& path) {
                return c.fault && step == *c.fault && path == file;
            });
            bool printed = true;
            boxes->Expect(QStringLiteral("file error."), MsgResult::OK, MsgButtons::OK,
                          MsgIcon::None);
            {
                std::optional<FileSizeLimit> limit;
                if (c.fullDisk) limit.emplace(16 * 1024);
                printed = PrintTo(file);
            }
            SetFileWriteFault({});
            EXPECT_FALSE(printed);
            EXPECT_TRUE(boxes->Done());
            if (existed) {
                EXPECT_EQ(ReadWholeFile(file, 1024), earlier);
                EXPECT_EQ(Files(), QStringList{"report.pdf"});
            } else {
                EXPECT_EQ(Files(), QStringList());
            }
        }
    }
}

// Whether the bytes are a whole report of `pages` pages: a PDF from its header to its end mark.
bool IsWholeReport(const std::optional<QByteArray>& pdf, int pages = 9) {
    return pdf && pdf->startsWith("%PDF") && pdf->trimmed().endsWith("%%EOF") &&
           PdfPageCount(*pdf) == pages;
}

// The program dies at each step of writing the report (of one section, to keep each step
// short), over an earlier report and new: the file is then the earlier report or the whole new
// one (or, new, not there), and the next print leaves nothing else in the folder. The print
// killed is the one the dialog makes, made here without the dialog, which would take the kill
// for a failed print and go on where a killed program does nothing more.
TEST_F(PrintToFileTest, APrintKilledAtAnyStepLeavesTheEarlierReportOrTheNewAndNothingElse) {
    for (const bool existed : {true, false}) {
        SCOPED_TRACE(existed ? "over a report" : "no report");
        const auto prepare = [&] {
            for (const QString& name : Files()) QFile::remove(dir.filePath(name));
            if (existed) {
                ASSERT_TRUE(WriteWholeFile(file, earlier));
            }
        };
        const auto check = [&](int) {
            const std::optional<QByteArray> pdf = ReadWholeFile(file, 64 << 20);
            if (existed || pdf) {
                EXPECT_TRUE(pdf == earlier || IsWholeReport(pdf, 1));
            }
            ASSERT_TRUE(PrintTo(file, true));
            EXPECT_TRUE(IsWholeReport(ReadWholeFile(file, 64 << 20), 1));
            EXPECT_EQ(Files().join(' ').toStdString(), "report.pdf");
        };
        const int steps = KillAtEveryStep(
            prepare, [&] { PrintAlarmTo(file); }, check);
        EXPECT_GT(steps, 1);
    }
}

// While the report is written, its folder is moved away and another folder, or a link to one,
// takes its name, at each step of the write. The report is written into the folder it was
// begun in, where it replaces the earlier report whole, or the print fails and the earlier
// report stays: never is the earlier report emptied, nor anything written in the other folder.
TEST_F(PrintToFileTest, AFolderSwappedDuringThePrintNeitherEmptiesTheReportNorWritesElsewhere) {
    const QString real = dir.filePath(QStringLiteral("real"));
    const QString moved = dir.filePath(QStringLiteral("moved"));
    const QString other = dir.filePath(QStringLiteral("other"));
    const QString target = real + QStringLiteral("/report.pdf");
    const auto entries = [](const QString& folder) {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    for (const bool throughLink : {false, true}) {
        for (int step = 1;; ++step) {
            SCOPED_TRACE(QStringLiteral("%1, swapped at step %2")
                             .arg(throughLink ? "a link to another folder" : "another folder")
                             .arg(step)
                             .toStdString());
            QDir(real).removeRecursively();
            QDir(moved).removeRecursively();
            QDir(other).removeRecursively();
            QFile::remove(real);
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
            ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("other")));
            ASSERT_TRUE(WriteWholeFile(target, earlier));

            int asked = 0;
            SetFileWriteFault([&](FileWriteStep, const QString&) {
                if (++asked == step) {
                    EXPECT_TRUE(
                        QDir(dir.path()).rename(QStringLiteral("real"), QStringLiteral("moved")));
                    if (throughLink) {
                        EXPECT_TRUE(QFile::link(other, real));
                    } else {
                        EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
                    }
                }
                return false;
            });
            const bool printed = PrintTo(target, true);
            SetFileWriteFault({});
            if (asked < step) break;  // the write had fewer steps: every one was tried

            const std::optional<QByteArray> report =
                ReadWholeFile(moved + QStringLiteral("/report.pdf"), 64 << 20);
            if (printed) {
                EXPECT_TRUE(IsWholeReport(report, 1));
            } else {
                EXPECT_EQ(report, earlier);
            }
            EXPECT_EQ(entries(moved), QStringList{"report.pdf"});
            EXPECT_EQ(entries(other), QStringList());
            if (!throughLink) {
                EXPECT_EQ(entries(real), QStringList());
            }
        }
    }
}

// A report printed to a file whose name takes all of the system's 255 bytes (ASCII, or Chinese
// in UTF-8): a new file, then again over the earlier report.
TEST_F(PrintToFileTest, AReportPrintsToANameOfTheLongestLengthNewAndAgain) {
    const QString names[] = {
        QString(251, QLatin1Char('r')) + QStringLiteral(".pdf"),
        QString(83, QChar(0x62A5)) + QStringLiteral("ab.pdf"),  // 报: three bytes in UTF-8
    };
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        for (const char* round : {"new", "over the earlier report"}) {
            SCOPED_TRACE(name.left(3).toStdString() + ", " + round);
            ASSERT_TRUE(PrintTo(path));
            const std::optional<QByteArray> pdf = ReadWholeFile(path, 64 << 20);
            ASSERT_TRUE(pdf);
            EXPECT_TRUE(pdf->startsWith("%PDF"));
            EXPECT_EQ(PdfPageCount(*pdf), 9);
            EXPECT_EQ(Files(), QStringList{name});
        }
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A pipe, a device or a folder under the chosen name is refused before the job is painted
// ("file error."): nothing waits on the pipe, nothing is written.
TEST_F(PrintToFileTest, APrintOntoAPipeADeviceOrAFolderIsRefusedAtOnce) {
    for (const test::OddFileCase& odd : test::kOddFiles) {
        if (odd.kind == test::OddFile::Missing || odd.kind == test::OddFile::HugeSparseFile)
            continue;  // nothing there, or a plain file: replaced by the report
        SCOPED_TRACE(odd.name);
        {
            test::MadeOddFile made(file, odd.kind);
            ASSERT_TRUE(made.Made());
            boxes->Expect(QStringLiteral("file error."));
            EXPECT_FALSE(PrintTo(file));
            EXPECT_TRUE(boxes->Done());
            EXPECT_FALSE(made.Opened());
            EXPECT_TRUE(made.Unchanged());
            EXPECT_EQ(Files(), QStringList{"report.pdf"});
        }
        QDir(file).removeRecursively();
        QFile::remove(file);
    }
}

// A file name whose bytes are not UTF-8 would be written as another file: the print is
// refused before anything is written ("file error.").
TEST_F(PrintToFileTest, APrintUnderANameThatIsNotExactWritesNothing) {
    const RawNamesCleanup cleanup(dir.path());
    ASSERT_TRUE(MakeRawFile(dir.path(), kGbkName + ".pdf", earlier));
    ASSERT_TRUE(MakeRawFolder(dir.path(), kGbkName));
    const QList<QByteArray> files = RawTree(dir.path());
    for (const QByteArray& raw : {kGbkName + ".pdf", kGbkName + "/report.pdf"}) {
        SCOPED_TRACE(raw.toStdString());
        boxes->Expect(QStringLiteral("file error."));
        EXPECT_FALSE(PrintTo(QtName(dir.path(), raw)));
        EXPECT_TRUE(boxes->Done());
        EXPECT_EQ(RawTree(dir.path()), files);
        EXPECT_EQ(ReadRawFile(dir.path(), kGbkName + ".pdf"), earlier);
    }
}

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

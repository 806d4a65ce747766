// Every text of the report stays in its column and on the sheet. The whole report is printed
// with every text field at its longest, in its widest characters, and every list full, in both
// languages, on A4 and on Letter paper, through the surface that prints on a PDF printer; the
// box of each text as the surface would paint it, in its font on that printer, is checked
// against the printable area, the texts beside it on its line and the page's footer. Set
// MERIDANT_REPORT_PAGES to a folder to have the PDF files painted there for a look (painting
// them takes longer than the check).
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/print_list_dialog.h"
#include "report_fixture.h"

namespace meridant::test {
namespace {

// A painted text: its page, its ink and the band of its line (cap height down to the
// baseline), in device units.
struct PaintedText {
    int page;
    QString text;
    QRectF ink;
    double bandTop;
    double baseline;
};

struct PaintedReport {
    double width = 0;
    double height = 0;
    double dotsPerPoint = 0;
    std::vector<PaintedText> texts;
};

// The printer surface of a real print job that notes, when the job ends, where each text goes
// and how much room its glyphs take; it paints the job only when `paint` is set.
class MeasuredPrinter : public QPrinterReportPrinter {
public:
    MeasuredPrinter(QPrinter& printer, PaintedReport& report, bool paint)
        : QPrinterReportPrinter(printer), report_(report), paint_(paint) {}

    void EndDoc() override {
        report_.width = PageWidth() / UnitsPerPixel();
        report_.height = PageHeight() / UnitsPerPixel();
        report_.dotsPerPoint = Device()->logicalDpiY() / 72.0;
        for (const KeptLine& line : KeptLines()) {
            if (line.text.trimmed().isEmpty()) continue;
            const QFontMetricsF metrics(line.font, Device());
            const QRectF ink = metrics.tightBoundingRect(line.text).translated(line.baseline);
            report_.texts.push_back({line.page, line.text, ink,
                                     line.baseline.y() - metrics.capHeight(), line.baseline.y()});
        }
        if (paint_) {
            QPrinterReportPrinter::EndDoc();
        } else {
            Abort();
        }
    }

private:
    PaintedReport& report_;
    bool paint_;
};

bool IsFooter(const PaintedText& t, double pageHeight) {
    static const QRegularExpression footer(QStringLiteral("^- \\d+ -$"));
    return footer.match(t.text).hasMatch() && t.baseline > pageHeight * 0.9;
}

// What is wrong with the painted report: texts that leave the printable area, come closer
// than `gapPoints` to another text of their line, or reach into the footer.
QStringList ExtentFaults(const PaintedReport& r, double gapPoints) {
    QStringList faults;
    const double gap = gapPoints * r.dotsPerPoint;
    const auto name = [&](const PaintedText& t) {
        return QStringLiteral("page %1 \"%2\"").arg(t.page).arg(t.text);
    };
    int pages = 0;
    for (const PaintedText& t : r.texts) pages = std::max(pages, t.page);
    for (int page = 1; page <= pages; ++page) {
        std::vector<const PaintedText*> texts;
        const PaintedText* footer = nullptr;
        for (const PaintedText& t : r.texts) {
            if (t.page != page) continue;
            texts.push_back(&t);
            if (IsFooter(t, r.height)) footer = &t;
        }
        for (size_t i = 0; i < texts.size(); ++i) {
            const PaintedText& a = *texts[i];
            if (a.ink.left() < 0 || a.ink.top() < 0 || a.ink.right() > r.width ||
                a.ink.bottom() > r.height) {
                faults << name(a) + QStringLiteral(" leaves the printable area");
            }
            if (footer != nullptr && &a != footer && a.ink.bottom() >= footer->ink.top())
                faults << name(a) + QStringLiteral(" reaches into the footer");
            for (size_t k = i + 1; k < texts.size(); ++k) {
                const PaintedText& b = *texts[k];
                const bool sameLine = a.bandTop < b.baseline && b.bandTop < a.baseline;
                const bool apart =
                    a.ink.right() + gap <= b.ink.left() || b.ink.right() + gap <= a.ink.left();
                if (sameLine && !apart)
                    faults << name(a) + QStringLiteral(" meets ") + name(b).mid(5);
            }
        }
        if (footer == nullptr) faults << QStringLiteral("page %1 has no footer").arg(page);
    }
    return faults;
}

// ---- The fullest configuration -----------------------------------------------------------

// The widest of `characters` in the report's regular and bold 10-point font.
QChar Widest(const QString& characters) {
    static QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("measure.pdf")));
    QPrinterReportPrinter surface(printer);
    QChar widest = characters.front();
    double widestWidth = 0;
    for (const bool bold : {false, true}) {
        surface.SetFontBold(bold);
        for (const QChar c : characters) {
            const double width = surface.TextWidth(QString(c));
            if (width > widestWidth) {
                widest = c;
                widestWidth = width;
            }
        }
    }
    surface.Abort();
    return widest;
}

QString Characters(bool (*allowed)(int code), int last = 126) {
    QString characters;
    for (int c = 32; c <= last; ++c)
        if (allowed(c)) characters += QChar(c);
    return characters;
}

// The widest character of a name box (32..126 without "\" and "~").
QChar WidestNameChar() {
    return Widest(Characters([](int c) { return c != '\\' && c != '~'; }));
}

QString Repeat(QChar c, int count) { return QString(count, c); }

// The widest characters the fullest configuration uses.
struct WidestChars {
    QChar name;
    QChar hex;
    QChar radioByte;
};

WidestChars UseFullestConfiguration() {
    const QChar name = WidestNameChar();
    const QChar hex = Widest(QStringLiteral("0123456789ABCDEF"));
    const QChar dtmf = Widest(QStringLiteral("0123456789ABCD*#"));
    const QChar storedDtmf = dtmf == u'*' ? u'E' : dtmf == u'#' ? u'F' : dtmf;
    const QChar digit = Widest(QStringLiteral("0123456789"));
    const QChar bookName = Widest(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
    // What the radio sends: any byte of a printable character.
    const QChar radioByte = Widest(Characters([](int c) { return c < 127 || c >= 160; }, 255));

    // A path as long as the original's platform allowed (259 characters), in wide Chinese.
    QString path = QStringLiteral("/");
    while (path.size() < 250) path += QStringLiteral("对讲机编程资料") + name + QLatin1Char('/');
    path.truncate(255);
    DataFileName = path + QStringLiteral(".dat");

    // Every channel, every list item and every tone in turn.
    Channels.fill(ChannelRec{});
    for (int i = 0; i < kMaxChannels; ++i) {
        ChannelRec& c = Channels[static_cast<size_t>(i)];
        c.Number = static_cast<int16_t>(i + 1);
        c.Stored = 1;
        c.RxFreq = "047998750";
        c.TxOffset = "099999990";
        c.Name = Repeat(name, 6);
        c.OffsetDirection = static_cast<int16_t>(i % 3);
        c.StepIndex = static_cast<int16_t>(i % 9);
        c.Bandwidth = static_cast<int16_t>(i % 2);
        c.PowerIndex = static_cast<int16_t>((i / 2) % 2);
        c.DeToneType = static_cast<int16_t>(i % 3);
        c.EnToneType = static_cast<int16_t>((i + 1) % 3);
        c.DeCtcssIndex = c.EnCtcssIndex = static_cast<int16_t>(i % 53);
        c.DeDcsCode = c.EnDcsCode = static_cast<int16_t>((i * 37) % 512);
        c.DeDcsInverted = static_cast<int16_t>(i % 2);
        c.SignalType = static_cast<int16_t>(i % 5);
        c.DtmfCode = static_cast<int16_t>(i % 16);
        c.TwoToneCode = static_cast<int16_t>(i % 32);
        c.FiveToneCode = static_cast<int16_t>(i % 100);
        c.MskCode = static_cast<int16_t>(i % 32);
        c.SquelchMode = static_cast<int16_t>(i % 5);
        c.DtmfPttId = static_cast<int16_t>(i % 4);
        c.FiveTonePttId = static_cast<int16_t>((i / 4) % 4);
        c.BusyLock = static_cast<int16_t>(i % 3);
        c.ScramblerIndex = static_cast<int16_t>((i / 3) % 2);
        c.TxInhibit = c.Compander = c.Reverse = c.Talkaround = c.ScanSkip =
            static_cast<int16_t>(i % 2);
    }
    ChannelCount = kMaxChannels;

    SettingsBlock& s = CurData.SettingsData;
    s.Options.PowerOnText = Repeat(name, 12);
    DtmfBlock& d = s.Dtmf;
    for (DtmfCodeRec& code : d.Codes) {
        code.Code = Repeat(storedDtmf, 24);
        code.Len = 24;
    }
    d.BotCode = d.EotCode = d.Codes[0];
    d.KillCode.Code = Repeat(storedDtmf, 14);
    d.StunCode.Code = Repeat(storedDtmf, 13) + QLatin1Char('1');
    d.KillCode.Len = d.StunCode.Len = 14;
    d.OwnId = Repeat(digit, 3);

    TwoToneBlock& t = s.TwoTone;
    t.Params.ToneA = t.Params.ToneB = t.Params.ToneC = t.Params.ToneD = 31160;
    for (TwoToneDecodeEntry& e : t.Entries) {
        e.Empty = 0;
        e.Tone1Divider = e.Tone2Divider = 0x0700;
        e.Tone1Freq = e.Tone2Freq = 31160;
        e.Name = Repeat(name, 7);
    }

    FiveToneBlock& f = s.FiveTone;
    f.OwnId = Repeat(digit, 5);
    f.OwnIdLen = 5;
    for (int i = 0; i < kFiveToneSpecialCount; ++i) {
        FiveToneSpecial& code = f.Special[static_cast<size_t>(i)];
        code.Function = static_cast<uint8_t>(i % 8);
        code.Response = static_cast<uint8_t>(i % 3);
        code.CodeLen = 12;
        code.Code = Repeat(hex, 12);
        code.Name = Repeat(name, 7);
    }
    for (FiveToneEntry* e : {&f.Bot, &f.Eot}) {
        e->CodeLen = 24;
        e->Code = Repeat(hex, 24);
    }
    for (int n = 0; n < kFiveToneEntryCount; ++n) {
        FiveToneEntry& e = f.Entries[static_cast<size_t>(n)];
        e.Empty = 0;
        e.Standard = static_cast<uint8_t>(n % 15);
        e.CodeLen = 40;
        e.Duration = 100;
        e.Code = Repeat(hex, 40);
        e.Name = Repeat(name, 7);
    }

    for (CommBookEntry& entry : CurData.CommBook) {
        entry.CallId = Repeat(digit, 5);
        entry.Name = Repeat(bookName, 6);
    }

    RadioInfoRec& info = RadioInfo;
    info.AreaCode = Repeat(radioByte, 4);
    for (FixedText<16>* field : {&info.Serial, &info.ProducedDate, &info.MaintainedDate,
                                 &info.DealerCode, &info.StockDate, &info.SellDate, &info.Seller})
        *field = Repeat(radioByte, 16);
    info.Description = Repeat(radioByte, 96);
    info.ManufactureCode = Repeat(radioByte, 8);
    info.UserCode = Repeat(radioByte, 4);
    return {name, hex, radioByte};
}

// ---- The check ---------------------------------------------------------------------------

struct Paper {
    int lang;
    QPageSize::PageSizeId size;
};

std::string PaperName(const Paper& p) {
    return std::string(p.lang == 2 ? "Chinese" : "English") +
           (p.size == QPageSize::A4 ? "A4" : "Letter");
}

class ReportExtentTest : public ReportTest, public ::testing::WithParamInterface<Paper> {
protected:
    // Select All and OK in the print selection dialog with the fullest configuration: the whole
    // report, printed to PDF on the paper of the case.
    PaintedReport PrintFullestReport() {
        SetLanguage(GetParam().lang);
        widest = UseFullestConfiguration();
        const QString keep = QString::fromLocal8Bit(qgetenv("MERIDANT_REPORT_PAGES"));
        const QString folder = keep.isEmpty() ? dir.path() : keep;
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(
            QStringLiteral("fullest-%1.pdf").arg(QString::fromStdString(PaperName(GetParam()))));
        SetPrinterDialogHook([&](QPrinter& printer, PrinterDialogForm) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(GetParam().size));
            return true;
        });
        PaintedReport report;
        SetReportPrinterHook([&](QPrinter& printer) -> std::unique_ptr<ReportPrinterApi> {
            return std::make_unique<MeasuredPrinter>(printer, report, !keep.isEmpty());
        });
        FrmPrintList dialog;
        dialog.CommandSelAll->click();
        dialog.Command1->click();
        EXPECT_TRUE(PrintDone);
        EXPECT_EQ(QFile::exists(file), !keep.isEmpty());
        return report;
    }

    QTemporaryDir dir;
    WidestChars widest;
};

// The texts of a page (or of every page, 0) joined in the order they were printed: the lines
// of a wrapped text follow each other.
QString JoinedText(const PaintedReport& r, int page = 0) {
    QString joined;
    for (const PaintedText& t : r.texts)
        if (page == 0 || t.page == page) joined += t.text;
    return joined;
}

TEST_P(ReportExtentTest, EveryTextStaysInItsColumnAndOnTheSheet) {
    const PaintedReport report = PrintFullestReport();
    ASSERT_GT(report.texts.size(), 1000u);
    const QStringList faults = ExtentFaults(report, 2.0);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults, among them:\n"
                                  << faults.mid(0, 50).join(u'\n').toStdString();

    // Whatever was set smaller or wrapped is printed whole.
    int pages = 0;
    for (const PaintedText& t : report.texts) pages = std::max(pages, t.page);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(JoinedText(report, page).contains(DataFileName)) << page;
    const QString all = JoinedText(report);
    EXPECT_TRUE(all.contains(Repeat(widest.radioByte, 96)));  // the maintenance description
    EXPECT_GE(all.count(Repeat(widest.hex, 40)), kFiveToneEntryCount);
    EXPECT_GE(all.count(Repeat(widest.name, 7)), kFiveToneEntryCount + kTwoToneEntryCount);
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndPapers, ReportExtentTest,
                         ::testing::Values(Paper{1, QPageSize::A4}, Paper{1, QPageSize::Letter},
                                           Paper{2, QPageSize::A4}, Paper{2, QPageSize::Letter}),
                         [](const ::testing::TestParamInfo<Paper>& info) {
                             return PaperName(info.param);
                         });

}  // namespace
}  // namespace meridant::test
